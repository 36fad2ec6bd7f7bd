/*
 * Lists the content files a scene names and checks that they are there. collect walks the node
 * tree and referencedFiles adds the images named by timeline keys; checkReferencedFiles goes
 * through that list and stops at the first problem. Particle files are also opened and parsed,
 * because they name a texture of their own.
 */
#include "engine/ui/SceneReferences.h"

#include "engine/core/FileUtils.h"
#include "engine/ui/ParticleDescription.h"

namespace engine {
namespace {

// Adds a node's own files before those of its children, which gives the list its file order.
// Repeats are kept, since each entry also records the node that names the file.
void collect(const NodeDescription& node, std::vector<FileReference>& out) {
    const auto add = [&](ReferenceKind kind, const std::string& name) {
        // An empty name means the optional file was not given, for example a button without a
        // pressed image, and is not a reference.
        if (!name.empty()) out.push_back({kind, name, node.name});
    };
    add(ReferenceKind::Image, node.image);
    if (const auto* button = std::get_if<ButtonProps>(&node.widget)) {
        add(ReferenceKind::Image, button->normalImage);
        add(ReferenceKind::Image, button->pressedImage);
        add(ReferenceKind::Image, button->disabledImage);
        // A button without a title draws no text, so its font is not required to exist.
        if (!button->title.empty()) add(ReferenceKind::Font, button->titleStyle.font);
    } else if (const auto* atlas = std::get_if<NumberLabelProps>(&node.widget)) {
        add(ReferenceKind::Image, atlas->atlas);
    } else if (const auto* text = std::get_if<TextProps>(&node.widget)) {
        add(ReferenceKind::Font, text->style.font);
    } else if (const auto* field = std::get_if<TextFieldProps>(&node.widget)) {
        add(ReferenceKind::Font, field->style.font);
    } else if (const auto* file = std::get_if<FileProps>(&node.widget)) {
        add(ReferenceKind::SceneFile, file->file);
    } else if (const auto* particle = std::get_if<ParticleProps>(&node.widget)) {
        add(ReferenceKind::ParticleFile, particle->file);
    }
    for (const NodeDescription& child : node.children) collect(child, out);
}

const char* kindName(ReferenceKind kind) {
    switch (kind) {
        case ReferenceKind::Image:
            return "image";
        case ReferenceKind::Font:
            return "font";
        case ReferenceKind::ParticleFile:
            return "particle file";
        case ReferenceKind::SceneFile:
            return "scene file";
    }
    return "file";
}

}  // namespace

std::vector<FileReference> referencedFiles(const SceneDescription& scene) {
    std::vector<FileReference> out;
    collect(scene.root, out);
    if (scene.timeline) {
        for (const Track& track : scene.timeline->tracks) {
            if (track.property != TrackProperty::Image) continue;
            // Reading the value as a string relies on image tracks holding only string keys;
            // std::get throws on a key of another type.
            for (const Keyframe& key : track.keys)
                out.push_back({ReferenceKind::Image, std::get<std::string>(key.value), "timeline"});
        }
    }
    return out;
}

bool checkReferencedFiles(const SceneDescription& scene, std::string& error) {
    const FileUtils& files = FileUtils::shared();
    for (const FileReference& reference : referencedFiles(scene)) {
        if (reference.kind == ReferenceKind::SceneFile) continue;
        // Every message below starts with this text, for example: "title" names font "a.ttf",
        // which is missing.
        const std::string place =
            "\"" + reference.where + "\" names " + kindName(reference.kind) + " \"" + reference.name + "\"";
        if (!files.exists(reference.name)) {
            error = place + ", which is missing";
            return false;
        }
        // Images and fonts only have to exist; what follows is for particle files.
        if (reference.kind != ReferenceKind::ParticleFile) continue;
        std::string particleError;
        const std::optional<std::string> text = files.readAll(reference.name);
        // An unreadable file and a malformed one both end up without a description; whether text
        // was read tells them apart in the message.
        const std::optional<ParticleDescription> particles =
            text ? parseParticleText(*text, &particleError) : std::nullopt;
        if (!particles) {
            error = place + ": " + (text ? particleError : "cannot be read");
            return false;
        }
        if (!files.exists(particles->texture)) {
            error = place + ", whose texture \"" + particles->texture + "\" is missing";
            return false;
        }
    }
    return true;
}

}  // namespace engine
