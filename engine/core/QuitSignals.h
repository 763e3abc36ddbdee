#pragma once

namespace engine {

// SIGINT and SIGTERM only raise a flag that the game loop polls, so the quit runs in order on the main thread.
// A second signal while the first is still pending ends the process the default way.
void InstallQuitSignalHandlers();
bool QuitRequested();
void ResetQuitRequest();

}  // namespace engine
