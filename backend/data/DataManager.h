#pragma once

#include <vector>

#include "backend/data/DataHandlerBase.h"
#include "backend/data/IDataClientHandler.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "toolkit/singletons/SingletonBehaviour.h"

// Which of the data manager's handlers is in use.
struct DataHandlerIndex {
  int index = 0;
};

// A second, smaller data-client interface beside the backend managers: it forwards five requests unchanged to one
// interchangeable handler chosen in the scene. The game does not use it.
class DataManager : public IO::Quorbit::Library::Singleton::SingletonBehaviour<DataManager> {
  ENGINE_TYPE(DataManager, "DataManager", IO::Quorbit::Library::Singleton::SingletonBehaviour<DataManager>)

 public:
  // Declared for data sources that announce their state; nothing raises it.
  template<class Data>
  struct DataFetchingEvent {
    engine::Event<Data, DataStatus> OnDataFetchStatusChange;
  };

  DataManager() = default;
  DataManager(const DataManager&) = default;

  bool m_EnableLogs = true;
  bool m_AutoInitialize = true;
  // The handlers log only while this is set.
  inline static engine::PerContext<bool> EnableLogs{true};
  inline static engine::PerContext<bool> Initialized{false};

  std::vector<engine::Ref<DataHandlerBase>> Controllers;
  DataHandlerIndex DataHandlerController;
  engine::NonSerialized<engine::Ref<IDataClientHandler>> DataHandler;

  // Once: the handler at DataHandlerController.index of the instance's Controllers becomes the one in use.
  static void Initialize();

  // Passed to the handler in use as they are; without one the failure callback hears so at once.
  void GetAccountData(const GetAccountDataRequest& request, IDataClientHandler::Success<GetAccountDataResult> onSuccess,
                      IDataClientHandler::Failure onFailure);
  void GetPlayerStatistics(const GetPlayerStatisticsRequest& request,
                           IDataClientHandler::Success<GetPlayerStatisticsResult> onSuccess,
                           IDataClientHandler::Failure onFailure);
  void GetCatalogueItems(const GetCatalogItemsRequest& request,
                         IDataClientHandler::Success<GetCatalogItemsResult> onSuccess,
                         IDataClientHandler::Failure onFailure);
  void ConsumeItem(const ConsumeItemRequest& request, IDataClientHandler::Success<ConsumeItemResult> onSuccess,
                   IDataClientHandler::Failure onFailure);
  void PurchaseItem(const PurchaseItemRequest& request, IDataClientHandler::Success<PurchaseItemResult> onSuccess,
                    IDataClientHandler::Failure onFailure);

  void Awake() override;

 private:
  IDataClientHandler* Handler(const IDataClientHandler::Failure& onFailure);
};
