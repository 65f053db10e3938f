#include "text/os_error.h"

#include <string.h>

#include "text/utf8_text.h"

namespace quirn::text {

std::string os_error_text(int error_number) {
  char buffer[256];
  // GNU strerror_r: answers either the buffer or a static text, in the user's language.
  const char* message = strerror_r(error_number, buffer, sizeof buffer);
  // The message is in the locale's character set, which need not be UTF-8.
  return utf8_lossy(message) + " (os error " + std::to_string(error_number) + ")";
}

}  // namespace quirn::text
