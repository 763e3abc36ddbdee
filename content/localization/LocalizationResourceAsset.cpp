// The interface languages: English first (the default language), then Arabic, each with its font.
#include <string>

#include "app/localization/LanguageData.h"
#include "app/localization/LocalizationResource.h"
#include "engine/core/Context.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"

namespace content::localization {
namespace {

LanguageData Language(SystemLanguage systemLanguage, const char* name, float lineSpacing, const char* font) {
  LanguageData l;
  l.systemLanguage = systemLanguage;
  l.name = name;
  l.lineSpacing = lineSpacing;
  l.font = font;
  return l;
}

const engine::AutoRegistrar registrar(engine::RegistrarKind::GameContent, [](engine::Context&) {
  engine::Resources::Register<LocalizationResource>(
      std::string(LocalizationResource::AssetName), [](LocalizationResource& asset) {
        asset.Languages = {
            Language(SystemLanguage::English, "English", 1.0f, "Fonts/Latin SDF"),
            // The Arabic font must carry the presentation forms the shaping writes.
            Language(SystemLanguage::Arabic, "العربية", 1.0f, "Fonts/Arabic SDF"),
        };
      });
  // On the first run the game speaks the device's language when it has it.
  engine::SceneManager::AddStartupHook([] { LocalizationResource::UpdateLocalizationToDeviceLanguage(); });
});

}  // namespace
}  // namespace content::localization
