/*
 * Parses XML with pugixml and reads elements by local name. Parsing checks size, well-formedness,
 * document type and depth before it hands out a document, which owns the tree. Nodes are bare
 * pointers into that tree. Lookups on an empty node give empty results, so a caller can chain
 * searches and test only the last one. A separate function escapes text for writing.
 */
#include "platform/net/xml.h"

#include <pugixml.hpp>

#include <algorithm>

namespace net {

namespace {

// The result is a view into the argument, so a caller copies it or uses it before a temporary name
// ends.
std::string_view Local(std::string_view name) {
  size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view Prefix(std::string_view name) {
  size_t colon = name.find(':');
  return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

// pugi walks the tree without recursion, so a hostile depth is measured before anything recurses.
struct DepthWalker : pugi::xml_tree_walker {
  size_t deepest = 0;
  bool for_each(pugi::xml_node& n) override {
    // Depths start at 0 for the document's children, hence the + 1: the root element is level 1.
    // Text and comments count for nothing.
    if (n.type() == pugi::node_element) deepest = std::max(deepest, static_cast<size_t>(depth()) + 1);
    return true;
  }
};

size_t Depth(pugi::xml_document& doc) {
  DepthWalker w;
  doc.traverse(w);
  return w.deepest;
}

}  // namespace

std::string XmlNode::Name() const { return node_ ? pugi::xml_node(node_).name() : ""; }

std::string XmlNode::LocalName() const { return std::string(Local(Name())); }

std::string XmlNode::NamespaceUri() const {
  if (!node_) return {};
  std::string prefix(Prefix(Name()));
  const std::string attr = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
  // Walks outward from the element itself, so the nearest declaration wins over one on an
  // ancestor.
  for (pugi::xml_node n(node_); n; n = n.parent())
    if (pugi::xml_attribute a = n.attribute(attr.c_str())) return a.value();
  return {};
}

std::string XmlNode::Text() const {
  std::string out;
  if (!node_) return out;
  // Only direct children count; the text inside a nested element is left out.
  for (pugi::xml_node c : pugi::xml_node(node_).children())
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
  return out;
}

std::string XmlNode::Attribute(std::string_view name) const {
  if (!node_) return {};
  return pugi::xml_node(node_).attribute(std::string(name).c_str()).value();
}

bool XmlNode::HasAttribute(std::string_view name) const {
  return node_ && pugi::xml_node(node_).attribute(std::string(name).c_str());
}

XmlNode XmlNode::Child(std::string_view localName) const {
  if (!node_) return {};
  for (pugi::xml_node c : pugi::xml_node(node_).children())
    if (c.type() == pugi::node_element && (localName.empty() || Local(c.name()) == localName))
      return XmlNode(c.internal_object());
  return {};
}

std::vector<XmlNode> XmlNode::Children(std::string_view localName) const {
  std::vector<XmlNode> out;
  if (!node_) return out;
  for (pugi::xml_node c : pugi::xml_node(node_).children())
    if (c.type() == pugi::node_element && (localName.empty() || Local(c.name()) == localName))
      out.push_back(XmlNode(c.internal_object()));
  return out;
}

std::string XmlNode::ChildText(std::string_view localName) const { return Child(localName).Text(); }

// The special members are defined here because the header only forward-declares pugi's type, which
// unique_ptr must see complete to destroy. A move passes the pointer on, so existing nodes stay
// valid.
XmlDocument::XmlDocument() : doc_(std::make_unique<pugi::xml_document>()) {}
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;
XmlDocument::~XmlDocument() = default;

XmlDocument XmlDocument::Parse(std::string_view text, std::string_view what, XmlLimits limits) {
  auto fail = [&what](const std::string& why) { return XmlError(std::string(what) + ": " + why); };
  // Checked before parsing, so that an oversized text never costs a tree.
  if (text.size() > limits.maxBytes)
    throw fail("o XML tem mais de " + std::to_string(limits.maxBytes) + " bytes");
  XmlDocument d;
  // Keeps the declaration of a document type as a node, so that it can be refused below.
  const unsigned options = pugi::parse_default | pugi::parse_doctype | pugi::parse_ws_pcdata_single;
  // Whitespace-only text survives only as an element's sole child, so indentation between elements
  // yields no text nodes.
  pugi::xml_parse_result r = d.doc_->load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
  if (!r) throw fail("não é um XML bem formado (erro no byte " + std::to_string(r.offset) + ")");
  for (pugi::xml_node n : d.doc_->children())
    if (n.type() == pugi::node_doctype) throw fail("declaração de tipo de documento (DOCTYPE) não é aceita");
  if (!d.doc_->document_element()) throw fail("o XML não tem nenhum elemento");
  if (Depth(*d.doc_) > limits.maxDepth)
    throw fail("o XML tem mais de " + std::to_string(limits.maxDepth) + " níveis de aninhamento");
  return d;
}

XmlNode XmlDocument::Root() const { return XmlNode(doc_->document_element().internal_object()); }

std::string XmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // One pass over the raw characters keeps an inserted "&" from being escaped again.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace net
