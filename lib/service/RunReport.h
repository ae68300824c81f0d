#pragma once

namespace service {

// Tells the service, at the end of a normal run, that the wizard ran here: the identity with `gameid`
// to "/v1/rp". Blocks for at most the no-reply time limit; the outcome is not looked at.
void SendRunReport();

}  // namespace service
