#pragma once

#include <optional>
#include <string>

#include "service/ResultRecords.h"

namespace service {

// The catalogue in a delivered answer; nothing when the answer fails the envelope or a member has a type
// that cannot be read as a catalogue (an `id` given as a string, `versionlist` given as an object, ...).
std::optional<CatalogueResult> ReadCatalogueAnswer(const std::string& answer);

// Asks "/v1/all" for the catalogue: the one in the answer, or an empty one when the request or the answer
// fails.
CatalogueResult FetchCatalogue();

// Hands `result` to the main window: MSG_CATALOGUE_READY when it holds a version, else
// MSG_CATALOGUE_NO_VERSIONS.
void SendCatalogue(const CatalogueResult& result);

// Asks "/v1/all" for the catalogue and hands it to the main window: MSG_CATALOGUE_READY when it holds a
// version, else MSG_CATALOGUE_NO_VERSIONS (a failed request sends an empty catalogue that way).
void RequestCatalogue();

// RequestCatalogue on a detached worker thread; false when no thread could start, and then nothing is sent.
[[nodiscard]] bool StartCatalogueRequest();

}  // namespace service
