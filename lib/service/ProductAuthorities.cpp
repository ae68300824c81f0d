#include "service/Authorities.h"

namespace service {
namespace {

// kEmbeddedPem: the text of WIZARD_CA_BUNDLE, written at build time by EmbedPem.cmake; empty when the
// build names no bundle.
#include "EmbeddedAuthorities.inc"

}  // namespace

Authorities BuildAuthorities() {
  return Authorities{std::string(kEmbeddedPem, sizeof(kEmbeddedPem) - 1), ""};
}

}  // namespace service
