#pragma once
// Intrusive reference counting for engine objects (nodes, actions, textures, listeners).

#include <cassert>
#include <cstddef>
#include <utility>

namespace engine {

/// Base of every reference-counted engine object. A new object starts with no owner;
/// the first RefPtr (or parent node) that takes it makes the count 1. Not thread-safe:
/// engine objects live on the main thread.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++referenceCount_; }
    /// Drops one reference; the object deletes itself when the last one goes.
    void release() {
        assert(referenceCount_ > 0 && "release of an object nobody owns");
        if (--referenceCount_ == 0) delete this;
    }
    int referenceCount() const { return referenceCount_; }

protected:
    Ref() = default;
    virtual ~Ref() = default;

private:
    int referenceCount_ = 0;
};

/// Owning smart pointer for Ref objects. Copies retain, destruction releases.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    /// Takes a reference to `object` (which may already be owned elsewhere).
    explicit RefPtr(T* object) : object_(object) {
        if (object_) object_->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
    RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& other) : RefPtr(static_cast<T*>(other.get())) {}
    template <typename U>
    RefPtr(RefPtr<U>&& other) noexcept : object_(other.detach()) {}
    ~RefPtr() {
        if (object_) object_->release();
    }

    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }

    T* get() const { return object_; }
    T* operator->() const {
        assert(object_);
        return object_;
    }
    T& operator*() const {
        assert(object_);
        return *object_;
    }
    /// Lets a RefPtr be passed where a plain (non-owning) pointer is expected.
    operator T*() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

    /// Gives up ownership without releasing; the caller takes the reference over.
    T* detach() { return std::exchange(object_, nullptr); }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& other) noexcept { std::swap(object_, other.object_); }

private:
    T* object_ = nullptr;
};

/// Constructs a new object and hands back its first owner.
template <typename T, typename... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

/// The engine's create pattern: constructs a T, runs its `init(args...)`, and returns it,
/// or null (and the object is destroyed) when init answers false.
template <typename T, typename... Args>
RefPtr<T> createInitialised(Args&&... args) {
    RefPtr<T> object = makeRef<T>();
    if (!object->init(std::forward<Args>(args)...)) return nullptr;
    return object;
}

}  // namespace engine
