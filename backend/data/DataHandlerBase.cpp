/*
 * Ties handler logging to the data manager's switch and answers unimplemented operations at once.
 */
#include "backend/data/DataHandlerBase.h"

#include "backend/data/DataManager.h"
#include "engine/core/Log.h"

void DataHandlerBase::Log(const std::string& message) {
  if (*DataManager::EnableLogs) engine::Log::Info(std::string(LOG_PREFIX()) + message);
}

void DataHandlerBase::NotImplemented(const char* operation, const Failure& onFailure) {
  const std::string message = std::string(operation) + " is not implemented";
  Log(message);
  // Called even while logs are off, with a text such as "ConsumeItem is not implemented".
  if (onFailure) onFailure(DataError{message});
}
