#pragma once

#include <string>
#include <string_view>

#include "backend/data/IDataClientHandler.h"
#include "engine/core/Behaviour.h"

// A handler as a component of the scene. The operations a handler does not implement report a failure at once.
class DataHandlerBase : public engine::Behaviour, public IDataClientHandler {
  ENGINE_TYPE(DataHandlerBase, "DataHandlerBase", engine::Behaviour)

 public:
  DataHandlerBase() = default;
  DataHandlerBase(const DataHandlerBase&) = default;

  virtual std::string_view LOG_PREFIX() const = 0;
  // The prefix and the message at information level, while the data manager's logs are on.
  virtual void Log(const std::string& message);

 protected:
  // The failure of an operation this handler does not implement.
  void NotImplemented(const char* operation, const Failure& onFailure);
};
