/*
 * Checks the exact text WriteBody makes from bodies built by MakeIdentityBody. Members are sorted
 * by key bytes and indented by one tab, each key and value is joined by " : ", and nothing follows
 * the closing brace. The fixed kFields make every member value known, so each expected string can
 * be written out in full. Bodies built with true carry gameid and the others do not. Members added
 * after construction show that insertion order never reaches the output.
 */
#include "service/BodyWriter.h"

#include "service/Identity.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// In field order these are osv "6.1.0", osb 0, mid and cid "ab12", as the expected output below
// confirms.
const service::IdentityFields kFields{"6.1.0", 0, "6A204BD89F3C8348AFD5C77C717A097A", "ab12"};

TEST(WriteBody, RunReportBodyIsSortedTabIndentedWithoutFinalLineBreak) {
  // app 2 and ver come from MakeIdentityBody itself, not from kFields; the true flag adds gameid 1
  // between cid and mid.
  EXPECT_EQ(service::WriteBody(service::MakeIdentityBody(kFields, true)),
            "{\n"
            "\t\"app\" : 2,\n"
            "\t\"cid\" : \"ab12\",\n"
            "\t\"gameid\" : 1,\n"
            "\t\"mid\" : \"6A204BD89F3C8348AFD5C77C717A097A\",\n"
            "\t\"osb\" : 0,\n"
            "\t\"osv\" : \"6.1.0\",\n"
            "\t\"ver\" : \"1.9.16.1\"\n"
            "}");
}

TEST(WriteBody, VersionBodyListsItsOwnMembersInKeyOrder) {
  Json::Value body = service::MakeIdentityBody(kFields, false);
  // versionid is inserted before cp, yet cp is written right after cid and versionid comes last,
  // because the output is sorted by key.
  body["versionid"] = 7;
  body["cp"] = 1;
  EXPECT_EQ(service::WriteBody(body),
            "{\n"
            "\t\"app\" : 2,\n"
            "\t\"cid\" : \"ab12\",\n"
            "\t\"cp\" : 1,\n"
            "\t\"mid\" : \"6A204BD89F3C8348AFD5C77C717A097A\",\n"
            "\t\"osb\" : 0,\n"
            "\t\"osv\" : \"6.1.0\",\n"
            "\t\"ver\" : \"1.9.16.1\",\n"
            "\t\"versionid\" : 7\n"
            "}");
}

TEST(WriteBody, NonAsciiTextIsWrittenAsRawUtf8) {
  Json::Value body =
      service::MakeIdentityBody({"6.1.0", 1, "6A204BD89F3C8348AFD5C77C717A097A", "渠道"}, false);
  body["odr"] = "订单-2024\"01\"";
  EXPECT_EQ(service::WriteBody(body),
            "{\n"
            "\t\"app\" : 2,\n"
            "\t\"cid\" : \"渠道\",\n"
            "\t\"mid\" : \"6A204BD89F3C8348AFD5C77C717A097A\",\n"
            "\t\"odr\" : \"订单-2024\\\"01\\\"\",\n"
            "\t\"osb\" : 1,\n"
            "\t\"osv\" : \"6.1.0\",\n"
            "\t\"ver\" : \"1.9.16.1\"\n"
            "}");
}

// Keys are ordered by their bytes, not by insertion or by any locale: upper case before lower case,
// a prefix before its extensions, multi-byte UTF-8 after ASCII.
TEST(WriteBody, KeysFollowByteOrder) {
  Json::Value body(Json::objectValue);
  body["é"] = 1;
  body["b"] = 2;
  body["ab"] = 3;
  body["a"] = 4;
  body["B"] = 5;
  EXPECT_EQ(service::WriteBody(body),
            "{\n\t\"B\" : 5,\n\t\"a\" : 4,\n\t\"ab\" : 3,\n\t\"b\" : 2,\n\t\"é\" : 1\n}");
}

}  // namespace
