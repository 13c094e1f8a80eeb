#pragma once
// XML as the outside services send it, read with pugixml. A document is refused, with a message
// naming what was read, when it is not well-formed, longer than its limit, nested deeper than its
// limit or carries a document type declaration: entities of a DTD are never expanded (only the
// five predefined ones and character references are). Elements are found by their local name,
// the prefix dropped, so that a service may choose its own prefixes.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/exceptions.h"

namespace pugi {
class xml_document;
struct xml_node_struct;
}  // namespace pugi

namespace net {

class XmlError : public core::Exception {
 public:
  using core::Exception::Exception;
};

struct XmlLimits {
  size_t maxBytes = 4u << 20;
  size_t maxDepth = 64;
};

// An element of a parsed document; empty (false) when a search found nothing. Valid while its
// document lives.
class XmlNode {
 public:
  XmlNode() = default;
  explicit operator bool() const { return node_ != nullptr; }

  std::string Name() const;       // as written, with its prefix
  std::string LocalName() const;  // without the prefix
  // The namespace the element's prefix (or the default namespace) stands for; empty when none.
  std::string NamespaceUri() const;
  // The text of the element's character data and CDATA children, run together.
  std::string Text() const;
  // The attribute of that name as written (prefix included), empty when missing.
  std::string Attribute(std::string_view name) const;
  bool HasAttribute(std::string_view name) const;

  // The first child element of that local name; every child element when the name is empty.
  XmlNode Child(std::string_view localName) const;
  std::vector<XmlNode> Children(std::string_view localName = {}) const;
  // The text of the first child of that local name, empty when there is none.
  std::string ChildText(std::string_view localName) const;

 private:
  friend class XmlDocument;
  explicit XmlNode(pugi::xml_node_struct* node) : node_(node) {}
  pugi::xml_node_struct* node_ = nullptr;
};

class XmlDocument {
 public:
  // Raises XmlError "<what>: <why>" when the text is refused.
  static XmlDocument Parse(std::string_view text, std::string_view what = "a resposta", XmlLimits limits = {});
  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;
  ~XmlDocument();

  XmlNode Root() const;  // the document element

 private:
  XmlDocument();
  std::unique_ptr<pugi::xml_document> doc_;
};

// The text with "&", "<", ">", '"' and "'" written as entities, for element text and attributes.
std::string XmlEscape(std::string_view text);

}  // namespace net
