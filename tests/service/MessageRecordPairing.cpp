// Compiled, not run: the build checks that a message goes only with the record paired with it. Each
// MISPAIR_* case must fail to compile; the file without one must compile, so the failures come from the
// pairing and not from anything else in the file.

#include "service/MainWindowLink.h"

void SendsAndReadsPairedRecords(ui::WindowChannel& channel, std::intptr_t payload) {
  service::SendThrough<MSG_DOWNLOAD_PROGRESS>(channel, service::Percent{42});
  service::SendThrough<MSG_VERSION_FREE>(channel, service::DownloadOffer{});
  service::SendThrough<MSG_DOWNLOAD_DONE>(channel);
  [[maybe_unused]] const service::CatalogueResult& catalogue =
      service::ReadRecord<MSG_CATALOGUE_READY>(payload);
#if defined(MISPAIR_SEND)
  service::SendThrough<MSG_VERSION_PAYMENT>(channel, service::DownloadOffer{});
#elif defined(MISPAIR_READ)
  [[maybe_unused]] const service::PaymentOffer& offer = service::ReadRecord<MSG_PAYMENT_PAID>(payload);
#elif defined(MISPAIR_MISSING_RECORD)
  service::SendThrough<MSG_PAYMENT_PAID>(channel);
#elif defined(MISPAIR_UNKNOWN_MESSAGE)
  service::SendThrough<0x8000>(channel);
#endif
}
