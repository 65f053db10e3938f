#pragma once
// One-shot hand-off of PDF export payloads from the main window to the export
// window, keyed by a token the page makes.
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace quirn::host {

class PdfExportStore {
 public:
  void put(const std::string& token, std::string payload);
  // Removes and answers the payload; nothing for an unknown or already-taken token.
  std::optional<std::string> take(const std::string& token);

 private:
  std::mutex lock_;
  std::map<std::string, std::string> payloads_;
};

}  // namespace quirn::host
