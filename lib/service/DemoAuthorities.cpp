#include "service/Authorities.h"

namespace service {

// Unlike the product, which carries its authorities' text, the demo build reads the file at each
// transfer: the demo service makes a new authority at every start, after this executable was built.
Authorities BuildAuthorities() {
  return Authorities{"", WIZARD_DEMO_CA_BUNDLE};
}

}  // namespace service
