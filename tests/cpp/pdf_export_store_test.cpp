/*
 * Checks the store that passes an export's payload from one party to another under a token: put
 * files it, and the first take hands it out and removes it, so a second take finds nothing.
 */
#include "main/pdf_export_store.h"

#include <gtest/gtest.h>

using quirn::host::PdfExportStore;

TEST(PdfExportStore, APayloadIsTakenOnceUnchanged) {
  PdfExportStore store;
  const std::string payload = "{\"title\":\"Report.pdf\",\"articleHtml\":\"<p>\xE4\xB8\xAD</p>\"}";
  store.put("t1", payload);
  EXPECT_EQ(store.take("t1"), payload);
  EXPECT_EQ(store.take("t1"), std::nullopt);
}

TEST(PdfExportStore, ALaterPutUnderTheSameTokenReplacesTheEarlier) {
  PdfExportStore store;
  store.put("t", "A");
  store.put("t", "B");
  EXPECT_EQ(store.take("t"), "B");
  EXPECT_EQ(store.take("t"), std::nullopt);
}

TEST(PdfExportStore, TokensAreIndependentAndUntakenPayloadsStay) {
  PdfExportStore store;
  EXPECT_EQ(store.take("unknown"), std::nullopt);
  store.put("a", "1");
  store.put("b", "2");
  // The empty token is a key like the others, not a sign for "no token".
  store.put("", "empty token");
  EXPECT_EQ(store.take("b"), "2");
  EXPECT_EQ(store.take(""), "empty token");
  EXPECT_EQ(store.take("a"), "1");
}
