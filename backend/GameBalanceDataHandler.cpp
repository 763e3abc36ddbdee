/*
 * Applies downloaded title data to the shared balance settings. While the behaviour is enabled it
 * listens to the title manager's download event, and each download is walked entry by entry, with
 * the known keys routed to a timer, the round count, the mode rules or the player settings.
 * Numbers go through one strict reader, so a bad number costs only its own setting.
 */
#include "backend/GameBalanceDataHandler.h"

#include <charconv>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "app/settings/GameBalancingSettings.h"
#include "app/settings/ModesData.h"
#include "app/settings/PlayerSharedSettings.h"
#include "engine/core/Log.h"

namespace {

// Plain decimal text, nothing around it.
std::optional<std::int32_t> ReadWholeNumber(std::string_view key, const std::string& text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  // Parsing stops at the first character that does not fit, so the check on `last` is what refuses
  // a partial read: "12.5" stops at the dot and "30s" at the s. A number beyond 32 bits comes back
  // as an error.
  const auto [last, error] = std::from_chars(text.data(), end, value);
  if (error == std::errc() && last == end && !text.empty()) return value;
  engine::Log::Error("Title data \"{0}\" is not a whole number: \"{1}\"; the value stays as it was", key, text);
  return std::nullopt;
}

}  // namespace

void GameBalanceDataHandler::OnEnable() {
  PlayFabTitleManager::OnTitleDataDownloaded->Subscribe(this, &GameBalanceDataHandler::OnTitleDataDownloaded);
}

void GameBalanceDataHandler::OnDisable() {
  PlayFabTitleManager::OnTitleDataDownloaded->Unsubscribe(this, &GameBalanceDataHandler::OnTitleDataDownloaded);
}

void GameBalanceDataHandler::OnTitleDataDownloaded(const PlayFabTitleManager::TitleData& data) {
  engine::Ref<GameBalancingSettings> balance = GameBalancingSettings::Instance();
  for (const auto& [key, value] : data) {
    if (key == kDrawTimerKey) {
      if (const auto seconds = ReadWholeNumber(key, value)) balance->DrawTimer = static_cast<float>(*seconds);
    } else if (key == kReducedTimerKey) {
      if (const auto seconds = ReadWholeNumber(key, value)) {
        balance->TimerReduceWhen2PlayersLeft = static_cast<float>(*seconds);
      }
    } else if (key == kRoundTimerKey) {
      if (const auto seconds = ReadWholeNumber(key, value)) balance->RoundTimer = static_cast<float>(*seconds);
    } else if (key == kRoundsPerMatchKey) {
      if (const auto rounds = ReadWholeNumber(key, value)) balance->RoundsPerMatch = *rounds;
    } else if (key == kModesDataKey) {
      try {
        // The assignment happens only once parsing has returned, so a throw leaves the earlier
        // rules whole and the loop goes on to the remaining keys.
        balance->ModesData = ModesData::FromJson(value);
      } catch (const std::exception& e) {
        engine::Log::Exception(e);
      }
    } else if (key == kPlayerDataKey) {
      PlayerSharedSettings::Instance()->Fetch(value);
    }
  }
}
