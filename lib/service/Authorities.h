#pragma once

#include <string>

namespace service {

// The build's own authorities: the only ones that verify the service, trusted beside the system's store
// for downloads (ServiceTrust, DownloadTrust). The product carries their PEM text, read from
// WIZARD_CA_BUNDLE at build time, so nothing on the player's machine is read for them or can stand in
// for them. The demo build names a file instead, which the TLS library reads at each transfer: the demo
// service makes a new authority at every start. Both empty: none, the system's store alone.
struct Authorities {
  std::string pem;   // PEM text
  std::string file;  // a PEM file, read at each transfer
  bool empty() const { return pem.empty() && file.empty(); }
};

// The authorities the build names: the product's text (ProductAuthorities.cpp) or the demo's file
// (DemoAuthorities.cpp), whichever the executable links.
Authorities BuildAuthorities();

}  // namespace service
