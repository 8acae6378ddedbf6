/*
 * Wires an ImeSession to test ports: a config shared by the session's store and the harness, the
 * app id, a field and a dictionary. The SharedField copy given to the ports shares its cell with
 * the one the harness keeps.
 */
#include "mvl_engine/testing.h"

namespace mvl_engine {

Harness::Harness(OutputMode mode, Config config, std::string_view app_id, std::string_view initial_text)
    : Harness(
          with_dictionary(mode, std::move(config), app_id, initial_text, WordListDictionary::defaults())) {}

Harness Harness::with_dictionary(OutputMode mode, Config config, std::string_view app_id,
                                 std::string_view initial_text, WordListDictionary dictionary) {
  SharedField field(initial_text);
  auto shared = std::make_shared<Config>(std::move(config));
  Ports ports;
  ports.config = std::make_unique<SharedConfigStore>(shared);
  ports.app = std::make_unique<StaticAppContext>(std::string(app_id));
  ports.surrounding = std::make_unique<SharedField>(field);
  ports.dictionary = std::make_unique<WordListDictionary>(std::move(dictionary));
  ImeSession session(std::move(ports), mode);
  return Harness(std::move(session), std::move(field), std::move(shared));
}

}  // namespace mvl_engine
