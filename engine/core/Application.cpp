/*
 * Answers application-wide questions from the Context current on the calling thread; with none
 * bound, Context::Current() throws std::logic_error. The state belongs to that Context, so two
 * Contexts have separate focus, frame rate, quit state and opened addresses.
 */
#include "engine/core/Application.h"

#include "engine/core/Context.h"
#include "engine/core/PerContext.h"

namespace engine {

const PlatformFlags& Application::platform() { return Context::Current().Platform(); }
bool Application::isFocused() { return Context::Current().IsFocused(); }
int Application::targetFrameRate() { return Context::Current().TimeValues().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { Context::Current().TimeValues().targetFrameRate = fps; }
void Application::Quit() { Context::Current().Quit(); }
bool Application::IsQuitting() { return Context::Current().IsQuitting(); }


namespace {
PerContext<std::vector<std::string>> openedUrls;
}

void Application::OpenURL(const std::string& url) { openedUrls->push_back(url); }
const std::vector<std::string>& Application::OpenedURLs() { return *openedUrls; }

}  // namespace engine
