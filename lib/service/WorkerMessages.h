#pragma once

#include <cstdint>

#include "service/ResultRecords.h"

// The messages that workers send to the main window through its window channel. The numbers are the
// window's protocol with its workers (the application range starts at 0x8000) and stay as they are.
enum : unsigned {
  MSG_CATALOGUE_READY = 0x8065,
  MSG_CATALOGUE_NO_VERSIONS = 0x8066,
  MSG_VERSION_PAYMENT = 0x8067,
  MSG_VERSION_FREE = 0x8068,
  MSG_VERSION_FAILED = 0x8069,
  MSG_PAYMENT_PAID = 0x806A,
  MSG_PAYMENT_TIMEOUT = 0x806B,
  MSG_PAYMENT_FAILED = 0x806C,
  MSG_DOWNLOAD_PROGRESS = 0x806D,
  MSG_DOWNLOAD_DONE = 0x806E,
  MSG_DOWNLOAD_FAILED = 0x806F,
  MSG_EXTRACT_PROGRESS = 0x8070,
  MSG_EXTRACT_DONE = 0x8071,
  MSG_EXTRACT_FAILED = 0x8072,
};

namespace service {

// The record each message carries, declared once: the sender and the window both name the record through
// this table, so sending or reading the wrong one does not compile. The payload is the address of the
// sender's record, valid while the sender waits for the window.
struct NoRecord {};
// A percentage 0 to 100.
struct Percent {
  int value = 0;
};

template <unsigned Message>
struct MessageRecord;  // left undefined: a message missing from the table cannot be sent or read

#define WIZARD_MESSAGE_RECORD(message, record) \
  template <>                                  \
  struct MessageRecord<message> {              \
    using Type = record;                       \
  }
WIZARD_MESSAGE_RECORD(MSG_CATALOGUE_READY, CatalogueResult);
WIZARD_MESSAGE_RECORD(MSG_CATALOGUE_NO_VERSIONS, CatalogueResult);
WIZARD_MESSAGE_RECORD(MSG_VERSION_PAYMENT, PaymentOffer);
WIZARD_MESSAGE_RECORD(MSG_VERSION_FREE, DownloadOffer);
WIZARD_MESSAGE_RECORD(MSG_VERSION_FAILED, NoRecord);
WIZARD_MESSAGE_RECORD(MSG_PAYMENT_PAID, DownloadOffer);
WIZARD_MESSAGE_RECORD(MSG_PAYMENT_TIMEOUT, NoRecord);
WIZARD_MESSAGE_RECORD(MSG_PAYMENT_FAILED, NoRecord);
WIZARD_MESSAGE_RECORD(MSG_DOWNLOAD_PROGRESS, Percent);
WIZARD_MESSAGE_RECORD(MSG_DOWNLOAD_DONE, NoRecord);
WIZARD_MESSAGE_RECORD(MSG_DOWNLOAD_FAILED, NoRecord);
WIZARD_MESSAGE_RECORD(MSG_EXTRACT_PROGRESS, Percent);
WIZARD_MESSAGE_RECORD(MSG_EXTRACT_DONE, NoRecord);
WIZARD_MESSAGE_RECORD(MSG_EXTRACT_FAILED, NoRecord);
#undef WIZARD_MESSAGE_RECORD

template <unsigned Message>
using RecordOf = typename MessageRecord<Message>::Type;

// The window's side: the record that came with `Message`, read from the channel's payload.
template <unsigned Message>
const RecordOf<Message>& ReadRecord(std::intptr_t payload) {
  return *reinterpret_cast<const RecordOf<Message>*>(payload);
}

}  // namespace service
