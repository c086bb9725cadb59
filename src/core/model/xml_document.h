#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The XML reading of the program: a small DOM over libxml2 with the operations the
// configuration, article store, feed, OPML and version files need (XmlWriter writes them).
// Parsing is strict and safe: a document that is not well-formed fails, nothing is fetched
// from the network or the disk on a document's behalf, and entity expansion is bounded.

#include "core/model/xml_limits.h"

struct _xmlNode;
struct _xmlDoc;

namespace kestrova {

// Bounds on reading one document. The markup limits hold for every document; the budgets are
// for documents from outside, whose size alone says little about the work they cause.
struct XmlReadLimits {
    XmlMarkupLimits Markup;
    // The parse may use this much processor time of its thread (ThreadCpuClock); zero for no
    // limit. Checked between the pieces of input libxml2 takes and at every element.
    std::chrono::milliseconds TimeBudget{0};
    // What all Text() calls on the document's nodes may return together; zero for no limit.
    // Text of elements nested in other elements is counted again by each enclosing Text(),
    // so the budget bounds the memory of a walk however the elements nest.
    std::size_t TextBudget = 0;
    // When set and true, the parse stops at its next check (as for the time budget): the
    // program is ending and nobody waits for the document any more.
    const std::atomic<bool>* Cancel = nullptr;
};

// The limits of documents from outside: feeds and OPML files.
XmlReadLimits OutsideDocumentLimits();

// DOM node types.
enum class XmlNodeType {
    Element = 1,
    Attribute = 2,
    Text = 3,
    CData = 4,
    EntityReference = 5,
    Entity = 6,
    ProcessingInstruction = 7,
    Comment = 8,
    Document = 9,
    DocumentType = 10,
    DocumentFragment = 11,
    Notation = 12,
    Other = 0,
};

struct XmlAttribute {
    std::string Name;
    std::string Value;
};

// A non-owning handle to a node of an XmlDocument; valid while the document lives.
class XmlNode {
  public:
    XmlNode() = default;
    explicit XmlNode(_xmlNode* node) : node_(node) {}

    explicit operator bool() const { return node_ != nullptr; }

    // The node name: the qualified tag name of an element, "#text", "#cdata-section",
    // "#comment", "#document", or the target of a processing instruction.
    std::string Name() const;
    // The name without its prefix, and the namespace the prefix (or a default namespace)
    // binds it to; empty for a name in no namespace.
    std::string LocalName() const;
    std::string NamespaceUri() const;
    XmlNodeType Type() const;
    // False for an element whose end tag the parse never reached: in a document read only up
    // to a fault (see XmlLoadOptions::KeepBeforeFault), the element open at the fault and
    // those around it.
    bool IsComplete() const;
    // "element", "text", "cdatasection", "comment", ...
    std::string TypeName() const;

    XmlNode FirstChild() const;
    XmlNode NextSibling() const;
    std::vector<XmlNode> ChildNodes() const;

    // Elements reached by a child path such as "Kestrova/GroupList", in document order.
    std::vector<XmlNode> SelectNodes(std::string_view path) const;
    // The first of SelectNodes, or an empty handle.
    XmlNode SelectSingleNode(std::string_view path) const;

    std::vector<XmlAttribute> Attributes() const;
    // The attribute's value, or nothing when the attribute is absent.
    std::optional<std::string> Attribute(std::string_view name) const;

    // The text of the node; for an element the concatenated text of everything inside it.
    // Cut short, and drawn from the budget, when the document has a text budget.
    std::string Text() const;

    // The markup inside an element (its children serialised), for embedded XHTML.
    std::string InnerXml() const;

    // `reference` resolved against the node's base address: its xml:base attributes and
    // those of its ancestors, then the address the document was loaded from. Returned
    // unchanged when there is nothing to resolve it against or it cannot be resolved.
    std::string ResolveUrl(const std::string& reference) const;

  private:
    _xmlNode* node_ = nullptr;
};

// How a document from outside (a feed) is read, beyond the strict defaults.
struct XmlLoadOptions {
    // The character encoding to read with when the document declares none; empty for the
    // XML default (UTF-8, or what a byte order mark says).
    std::string Encoding;
    // The address the document came from: relative addresses inside it resolve against it.
    std::string BaseUrl;
    // The root element of the program's own files ("Kestrova"). A document that starts right
    // with it has no prolog and so no document type that could declare entities: it is read
    // without libxml2's size limits, which would refuse long values the program wrote itself.
    std::string OwnRoot;
    // A document that is not well-formed is kept as far as it was read before its first fault
    // instead of being refused: nothing after the fault is in it, and the elements open at
    // the fault are marked incomplete.
    bool KeepBeforeFault = false;
    // For a damaged file of the program's own: read on past errors (libxml2's recover mode)
    // and keep only the elements read whole (an element the file breaks off inside keeps
    // the whole elements in it). A document that is not well-formed then still loads, as long
    // as a root element remains; the load reports the first error all the same.
    bool KeepWholeElements = false;
};

class XmlDocument {
  public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Limits for the loads that follow.
    void SetReadLimits(const XmlReadLimits& limits);
    // Why the last load failed when a limit stopped it ("parsing took longer than 10 s"); empty
    // when no limit did.
    const std::string& LimitProblem() const { return limitProblem_; }

    // Replaces the content by the parsed file or buffer; false (and no document) when it
    // cannot be read, is not well-formed or goes beyond the read limits.
    bool LoadFile(const std::string& path);
    bool LoadFile(const std::string& path, const XmlLoadOptions& options);
    bool LoadMemory(std::string_view data);
    // As above; on failure `problem` (when given) receives the reason, such as
    // "not well-formed at line 3: Opening and ending tag mismatch: b and a".
    bool LoadMemory(std::string_view data, const XmlLoadOptions& options, std::string* problem);

    // The document node: select "Root/Child" paths from here.
    XmlNode Node() const;
    XmlNode RootElement() const;
    // Set when the last load kept a document read only up to a fault (KeepBeforeFault); the
    // fault then is in `problem` of LoadMemory.
    bool ReadOnlyToFault() const { return partial_; }

  private:
    void Release();
    // One parse; `toFault` keeps what comes before the first fault of a document that is not
    // well-formed (in recovery mode, which is stopped at that fault).
    bool Load(std::string_view data, const XmlLoadOptions& options, std::string* problem,
              bool toFault);

    _xmlDoc* doc_ = nullptr;
    XmlReadLimits limits_;
    // What Text() may still return; reached from the nodes through the document.
    std::unique_ptr<std::size_t> textLeft_;
    std::string limitProblem_;
    bool partial_ = false;
};

// Reads a file front to back without building a tree and hands over the attributes of every
// `child` element directly under a root element named `root`, in document order. For large
// files of flat records, such as an article store. Returns false when the file cannot be read
// or is not well-formed; `visit` may have been called for the elements before the fault. A
// file that starts right with the root element is read without size limits (see OwnRoot).
bool ReadChildElements(const std::string& path, std::string_view root, std::string_view child,
                       const std::function<void(std::vector<XmlAttribute>&)>& visit);

enum class XmlFileRead {
    Whole,    // well-formed, with the expected root
    Missing,  // there is no such file
    Damaged,  // anything else: not well-formed, another root, not readable
};

// ReadChildElements for a file of the program's own that may be damaged: past an error the
// file is read on (libxml2's recover mode), and `visit` sees only the child elements read
// whole, in document order.
XmlFileRead ReadWholeChildElements(const std::string& path, std::string_view root,
                                   std::string_view child,
                                   const std::function<void(std::vector<XmlAttribute>&)>& visit);

}  // namespace kestrova
