/*
 * Checks reading XML text into nodes, refusing text that breaks the rules, and escaping. Parse
 * yields a document whose Root starts the walk down through Child and Children to Text and
 * Attribute. A refusal comes as an XmlError whose message opens with the caller's label and then
 * gives the reason in Portuguese. Escaping is compared with a literal and then sent back through
 * Parse.
 */
#include "platform/net/xml.h"

#include <gtest/gtest.h>

#include <string>

namespace net {
namespace {

TEST(Xml, FindsElementsByLocalNameWhateverTheirPrefix) {
  XmlDocument d = XmlDocument::Parse(
      "<a:Envelope xmlns:a=\"urn:env\" xmlns=\"urn:default\"><a:Body><item id=\"1\">x &amp; y &#231;</item>"
      "<b:item xmlns:b=\"urn:b\"><![CDATA[<raw>]]></b:item><other/></a:Body></a:Envelope>");
  XmlNode root = d.Root();
  EXPECT_EQ(root.Name(), "a:Envelope");
  EXPECT_EQ(root.LocalName(), "Envelope");
  EXPECT_EQ(root.NamespaceUri(), "urn:env");
  XmlNode body = root.Child("Body");
  ASSERT_TRUE(body);
  auto items = body.Children("item");
  // Both item and b:item match, since the lookup ignores the prefix; other does not match, and
  // shows up in the unfiltered count of 3 below.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Text(), "x & y ç");
  EXPECT_EQ(items[0].Attribute("id"), "1");
  EXPECT_EQ(items[0].NamespaceUri(), "urn:default");
  EXPECT_EQ(items[1].Text(), "<raw>");
  EXPECT_EQ(items[1].NamespaceUri(), "urn:b");
  EXPECT_EQ(body.Children().size(), 3u);
  EXPECT_FALSE(body.Child("missing"));
  EXPECT_EQ(body.ChildText("missing"), "");
  // An empty node answers a lookup with another empty node, so a chain of lookups needs no test at
  // each step.
  EXPECT_EQ(XmlNode().Child("x").Text(), "");
}

TEST(Xml, RefusesWhatIsNoPlainDocumentWithAClearMessage) {
  std::string nested;
  // 70 levels pass the limit of 64, while the text takes 70 * 7 = 490 bytes, so the depth and not
  // the 4096-byte limit refuses it.
  for (int i = 0; i < 70; ++i) nested += "<a>";
  for (int i = 0; i < 70; ++i) nested += "</a>";
  struct Case {
    const char* name;
    std::string text;
    const char* why;
  } cases[] = {
      {"not XML", "502 Bad Gateway", "não é um XML bem formado"},
      {"truncated", "<retConsCad><cStat>11", "não é um XML bem formado"},
      {"empty", "", "não é um XML bem formado"},
      {"entity declaration",
       "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]><r>&xxe;</r>",
       "declaração de tipo de documento"},
      {"entity bomb", "<!DOCTYPE r [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><r>&b;</r>", "declaração de tipo de documento"},
      {"too deep", nested, "mais de 64 níveis"},
      {"too long", "<r>" + std::string(5000, 'x') + "</r>", "mais de 4096 bytes"},
  };
  for (const Case& c : cases) {
    try {
      XmlDocument::Parse(c.text, "a resposta do cadastro", {4096, 64});
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const XmlError& e) {
      // rfind with position 0 matches at the very start, so the label has to come first.
      EXPECT_EQ(e.Message().rfind("a resposta do cadastro: ", 0), 0u) << e.Message();
      EXPECT_NE(e.Message().find(c.why), std::string::npos) << c.name << ": " << e.Message();
    }
  }
  // An undeclared entity stays as it was written: nothing is looked up.
  EXPECT_EQ(XmlDocument::Parse("<r>&xxe;</r>").Root().Text(), "&xxe;");
}

TEST(Xml, EscapesTheFiveSpecialCharacters) {
  EXPECT_EQ(XmlEscape("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&apos;");
  XmlDocument d = XmlDocument::Parse("<r a=\"" + XmlEscape("x\"&<") + "\">" + XmlEscape("<&>") + "</r>");
  EXPECT_EQ(d.Root().Attribute("a"), "x\"&<");
  EXPECT_EQ(d.Root().Text(), "<&>");
}

}  // namespace
}  // namespace net
