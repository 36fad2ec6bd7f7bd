#include "engine/core/Application.h"

namespace engine {
namespace {

// The platform's notion of "the app": one pointer, set and cleared by the application's
// own life time, and the hook the game library registered at load.
Application* currentApplication = nullptr;
StartHook startHook = nullptr;

}  // namespace

Application::Application() { currentApplication = this; }

Application::~Application() {
    if (currentApplication == this) currentApplication = nullptr;
}

Application* Application::current() { return currentApplication; }

StartHookRegistration::StartHookRegistration(StartHook hook) { startHook = hook; }

StartHook registeredStartHook() { return startHook; }

}  // namespace engine
