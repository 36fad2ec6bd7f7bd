#include "engine/core/Application.h"

namespace engine {
namespace {

// The platform's notion of "the app": one pointer, set and cleared by the application's
// own life time, and the hook the game library registered at load.
Application* currentApplication = nullptr;
StartHook startHook = nullptr;
StopHook stopHook = nullptr;

}  // namespace

Application::Application() {
    currentApplication = this;
}

Application::~Application() {
    if (currentApplication == this) currentApplication = nullptr;
}

Application* Application::current() {
    return currentApplication;
}

StartHookRegistration::StartHookRegistration(StartHook hook, StopHook stop) {
    startHook = hook;
    stopHook = stop;
}

StartHook registeredStartHook() {
    return startHook;
}

StopHook registeredStopHook() {
    return stopHook;
}

}  // namespace engine
