/*
 * Keeps payloads by token under one mutex: a repeated put replaces the payload, and take moves it
 * out and erases the entry.
 */
#include "main/pdf_export_store.h"

namespace quirn::host {

void PdfExportStore::put(const std::string& token, std::string payload) {
  std::lock_guard guard(lock_);
  payloads_[token] = std::move(payload);
}

std::optional<std::string> PdfExportStore::take(const std::string& token) {
  std::lock_guard guard(lock_);
  auto it = payloads_.find(token);
  if (it == payloads_.end()) return std::nullopt;
  std::string payload = std::move(it->second);
  payloads_.erase(it);
  return payload;
}

}  // namespace quirn::host
