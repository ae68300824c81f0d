#pragma once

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
