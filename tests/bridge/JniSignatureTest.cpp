// Signatures the JNI helper accepts, and the argument check that keeps a wrong call from
// ever reaching the JVM.
#include <gtest/gtest.h>

#include <string>

#include "engine/jni/JniSignature.h"

namespace {

using engine::JniType;

// Works through a table. Rejected rows carry an empty parameter list and Void only to fill the
// struct; for them the test checks nothing beyond the parse giving no value.
TEST(JniSignature, ParsesTheSupportedTypesAndRejectsTheRest) {
    struct Case {
        const char* text;
        bool valid;
        std::vector<JniType> parameters;
        JniType answer;
    };
    const std::vector<Case> cases = {
        {"()V", true, {}, JniType::Void},
        {"(I)Ljava/lang/String;", true, {JniType::Int}, JniType::String},
        {"(Ljava/lang/String;IILjava/lang/String;)Z",
         true,
         {JniType::String, JniType::Int, JniType::Int, JniType::String},
         JniType::Boolean},
        {"(ZI)I", true, {JniType::Boolean, JniType::Int}, JniType::Int},
        {"", false, {}, JniType::Void},
        {"()", false, {}, JniType::Void},
        {"(V)V", false, {}, JniType::Void},
        {"(J)V", false, {}, JniType::Void},
        {"(Ljava/lang/Object;)V", false, {}, JniType::Void},
        {"(Ljava/lang/String)V", false, {}, JniType::Void},
        {"(I", false, {}, JniType::Void},
        {"()VV", false, {}, JniType::Void},
        {"I)V", false, {}, JniType::Void},
    };
    for (const Case& c : cases) {
        auto parsed = engine::parseJniSignature(c.text);
        ASSERT_EQ(parsed.has_value(), c.valid) << c.text;
        // A rejected text leaves the optional empty, so the two comparisons below must not
        // dereference it.
        if (!parsed) continue;
        EXPECT_EQ(parsed->parameters, c.parameters) << c.text;
        EXPECT_EQ(parsed->answer, c.answer) << c.text;
    }
}

TEST(JniSignature, ArgumentsMustMatchOneForOne) {
    const auto signature = *engine::parseJniSignature("(Ljava/lang/String;IZ)V");
    using Args = std::vector<engine::JniValue>;
    EXPECT_TRUE(engine::argumentsMatch(signature, Args{std::string("a"), 1, true}));
    EXPECT_FALSE(engine::argumentsMatch(signature, Args{std::string("a"), 1}));
    EXPECT_FALSE(engine::argumentsMatch(signature, Args{std::string("a"), true, 1}));
    EXPECT_FALSE(engine::argumentsMatch(signature, Args{std::string("a"), 1, true, 2}));
    // An empty value does not pass for a string, although Java itself would allow null in that
    // position.
    EXPECT_FALSE(engine::argumentsMatch(signature, Args{std::monostate{}, 1, true}));
}

}  // namespace
