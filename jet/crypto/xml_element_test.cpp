// The descriptor's XML: a valid document is read as XML defines it, and each way of breaking
// it is refused with its reason, never misread.

#include "jet/crypto/xml_element.h"

#include <gtest/gtest.h>

#include <string>

namespace jet {
namespace {

constexpr char kEncryption[] = "http://schemas.microsoft.com/office/2006/encryption";
constexpr char kPassword[] = "http://schemas.microsoft.com/office/2006/keyEncryptor/password";

// Shaped as Access writes it.
const std::string kDescriptor =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<encryption xmlns=\"http://schemas.microsoft.com/office/2006/encryption\" "
    "xmlns:p=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
    "<keyData saltSize=\"16\" saltValue=\"3MF5qZLl/e0shTV0MAcVeg==\"/>"
    "<keyEncryptors><keyEncryptor uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/"
    "password\"><p:encryptedKey spinCount=\"100000\" saltValue=\"jcfjvcJDRj2D1OagFsj3Tw==\"/>"
    "</keyEncryptor></keyEncryptors></encryption>";

std::string attributeOf(const XmlElement& element, std::string_view name) {
  const std::string* value = element.attribute(name);
  return value != nullptr ? *value : "(none)";
}

TEST(XmlElementTest, ReadsTheDescriptorAsATreeOfNamespacedElements) {
  const XmlDocument document = parseXml(kDescriptor);
  ASSERT_TRUE(document.root) << document.error;
  const XmlElement& root = *document.root;
  EXPECT_EQ(root.namespaceUri, kEncryption);
  EXPECT_EQ(root.localName, "encryption");
  EXPECT_TRUE(root.attributes.empty()) << "namespace declarations are no attributes";
  const XmlElement* keyData = root.child(kEncryption, "keyData");
  ASSERT_NE(keyData, nullptr);
  EXPECT_EQ(attributeOf(*keyData, "saltValue"), "3MF5qZLl/e0shTV0MAcVeg==");
  const XmlElement* encryptor = root.child(kEncryption, "keyEncryptors");
  ASSERT_NE(encryptor, nullptr);
  ASSERT_EQ(encryptor->children.size(), 1u);
  const XmlElement* key = encryptor->children[0].child(kPassword, "encryptedKey");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(attributeOf(*key, "spinCount"), "100000");
  EXPECT_EQ(encryptor->children[0].child(kEncryption, "encryptedKey"), nullptr);
}

// What XML says a document means, beyond the plain form.
TEST(XmlElementTest, ReferencesCommentsAndSectionsMeanWhatXmlSays) {
  struct Case {
    const char* what;
    std::string xml;
    std::string value;  // attribute "a" of the root's first child <k>
  };
  const Case cases[] = {
      {"character references", "<r><k a='&#x45;&#69;&#x4e2D;&#x1F600;'/></r>",
       "EE\xE4\xB8\xAD\xF0\x9F\x98\x80"},
      {"predefined entities", "<r><k a=\"&lt;&amp;&gt;&quot;&apos;\"/></r>", "<&>\"'"},
      {"white space normalised, references to it kept", "<r><k a=\"x\ty\r\nz&#9;w&#10;\"/></r>",
       "x y z\tw\n"},
      {"an element inside a comment is none", "<r><!-- <k a=\"fake\"/> - --><k a=\"real\"/></r>",
       "real"},
      {"nor inside a CDATA section or a processing instruction",
       "<r><![CDATA[<k a=\"fake\"/>]]><?pi <k a=\"fake\"/>?><k a=\"real\"/></r>", "real"},
      {"a '>' in a value and character data", "<r>1 &gt; 0 > -1<k a=\"x>y\"/>text</r>", "x>y"},
      {"a comment and instruction around the root",
       "<!-- c --><?pi?><r><k a=\"v\"></k></r><!-- c -->\n", "v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const XmlDocument document = parseXml(c.xml);
    ASSERT_TRUE(document.root) << document.error;
    ASSERT_EQ(document.root->children.size(), 1u);
    EXPECT_EQ(attributeOf(document.root->children[0], "a"), c.value);
  }
}

TEST(XmlElementTest, NamesAreTakenByNamespaceNotByPrefix) {
  const XmlDocument document = parseXml(
      "<e:r xmlns:e=\"urn:e\" xmlns=\"urn:d\"><k/><e:k/><x:k xmlns:x=\"urn:e\"/>"
      "<k xmlns=\"\" e:a=\"1\" a=\"2\"/></e:r>");
  ASSERT_TRUE(document.root) << document.error;
  const XmlElement& root = *document.root;
  EXPECT_EQ(root.namespaceUri, "urn:e");
  ASSERT_EQ(root.children.size(), 4u);
  EXPECT_EQ(root.children[0].namespaceUri, "urn:d");
  EXPECT_EQ(root.children[1].namespaceUri, "urn:e");
  EXPECT_EQ(root.children[2].namespaceUri, "urn:e");
  EXPECT_EQ(root.children[3].namespaceUri, "");
  // Both a's: one in urn:e, one in no namespace; attribute() finds the unprefixed one.
  EXPECT_EQ(root.children[3].attributes.size(), 2u);
  EXPECT_EQ(attributeOf(root.children[3], "a"), "2");
  EXPECT_EQ(root.child("urn:d", "k"), &root.children[0]);
}

std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(XmlElementTest, MalformedDocumentsAreRefusedWithTheirReason) {
  struct Case {
    const char* what;
    std::string xml;
    const char* reason;
  };
  const Case cases[] = {
      {"duplicate attribute", "<r a=\"1\" b=\"2\" a=\"1\"/>", "duplicate attribute 'a'"},
      {"duplicate by namespace", "<r xmlns:p=\"u\" xmlns:q=\"u\" p:a=\"1\" q:a=\"2\"/>",
       "duplicate attribute 'q:a'"},
      {"duplicate namespace declaration", "<r xmlns:p=\"u\" xmlns:p=\"v\"/>",
       "duplicate attribute 'xmlns:p'"},
      {"undeclared entity", "<r a=\"&nbsp;\"/>", "the undeclared entity &nbsp;"},
      {"entity in content", "<r>&copy;</r>", "the undeclared entity &copy;"},
      {"bare ampersand", "<r a=\"x & y\"/>", "starts no reference"},
      {"unterminated reference", "<r a=\"&amp\"/>", "starts no reference"},
      {"reference to NUL", "<r a=\"&#0;\"/>", "reference &#0; to no XML character"},
      {"reference to a surrogate", "<r a=\"&#xD800;\"/>", "to no XML character"},
      {"reference past Unicode", "<r a=\"&#x110000;\"/>", "to no XML character"},
      {"reference too large", "<r a=\"&#99999999999999999999;\"/>", "to no XML character"},
      {"reference without digits", "<r a=\"&#x;\"/>", "to no XML character"},
      {"decimal reference with a hex digit", "<r a=\"&#12a;\"/>", "to no XML character"},
      {"'<' in a value", "<r a=\"<\"/>", "a '<' inside an attribute value"},
      {"value without quotes", "<r a=1/>", "without quotes"},
      {"attribute without value", "<r a/>", "without '='"},
      {"attributes run together", "<r a=\"1\"b=\"2\"/>", "no space between attributes"},
      {"unterminated comment", "<r><!-- x </r>", "an unterminated comment"},
      {"double hyphen in a comment", "<r><!-- a -- b --></r>", "\"--\" inside a comment"},
      {"unterminated CDATA", "<r><![CDATA[ x </r>", "unterminated CDATA"},
      {"\"]]>\" in content", "<r>a]]>b</r>", "\"]]>\" in character data"},
      {"mismatched end tag", "<r><a></b></r>", "the end tag </b> closes <a>"},
      {"unclosed element", "<r><a></a>", "the element <r> is not closed"},
      {"second root", "<r/><s/>", "content after the root element"},
      {"text after the root", "<r/>x", "content after the root element"},
      {"no root", "<!-- nothing -->", "no root element"},
      {"empty", "", "no root element"},
      {"document type", "<!DOCTYPE r [<!ENTITY e \"x\">]><r a=\"&e;\"/>",
       "a document type declaration"},
      {"declaration inside", "<r><!ENTITY e \"x\"></r>", "markup that is not allowed"},
      {"XML declaration late", "<r/><?xml version=\"1.0\"?>", "XML declaration that is not"},
      {"not UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>", "encoding UTF-16"},
      {"no version", "<?xml encoding=\"UTF-8\"?><r/>", "without version"},
      {"undeclared element prefix", "<p:r/>", "the undeclared prefix 'p'"},
      {"undeclared attribute prefix", "<r p:a=\"1\"/>", "the undeclared prefix 'p'"},
      {"prefix out of scope", "<r><a xmlns:p=\"u\"/><p:b/></r>", "the undeclared prefix 'p'"},
      {"prefix undeclared", "<r xmlns:p=\"\"/>", "namespace declaration xmlns:p=\"\""},
      {"xml prefix rebound", "<r xmlns:xml=\"urn:x\"/>", "namespace declaration"},
      {"two colons", "<a:b:c xmlns:a=\"u\"/>", "is not a qualified name"},
      {"invalid UTF-8", "<r a=\"\xFF\"/>", "no UTF-8 character"},
      {"control character", "<r a=\"\x01\"/>", "no UTF-8 character"},
      {"NUL", std::string("<r/>\0", 5), "no UTF-8 character"},
      {"too deep", repeated("<a>", 40), "nested deeper than 32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const XmlDocument document = parseXml(c.xml);
    EXPECT_FALSE(document.root);
    EXPECT_NE(document.error.find(c.reason), std::string::npos) << document.error;
    EXPECT_NE(document.error.find(" at byte "), std::string::npos) << document.error;
  }
}

TEST(XmlElementTest, ElementsNestedUpToTheLimitAreRead) {
  const XmlDocument document = parseXml(repeated("<a>", 32) + repeated("</a>", 32));
  ASSERT_TRUE(document.root) << document.error;
  size_t depth = 1;
  for (const XmlElement* e = &*document.root; !e->children.empty(); e = &e->children[0]) ++depth;
  EXPECT_EQ(depth, 32u);
}

// Cut anywhere, the descriptor is an unclosed document: refused, never half read.
TEST(XmlElementTest, EveryTruncationOfTheDescriptorIsRefused) {
  for (size_t length = 0; length < kDescriptor.size(); ++length) {
    const XmlDocument document = parseXml(std::string_view(kDescriptor).substr(0, length));
    EXPECT_FALSE(document.root) << "cut at " << length;
    EXPECT_FALSE(document.error.empty()) << "cut at " << length;
  }
}

}  // namespace
}  // namespace jet
