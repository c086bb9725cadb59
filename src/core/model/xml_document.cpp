#include "core/model/xml_document.h"

#include "core/model/thread_cpu_clock.h"

#include <libxml/HTMLparser.h>
#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/uri.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>

#include "core/model/file_utils.h"
#include "core/model/text_caps.h"

namespace kestrova {
namespace {

std::string FromXml(const xmlChar* text) {
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

std::string TakeXmlString(xmlChar* text) {
    std::string result = FromXml(text);
    xmlFree(text);
    return result;
}

// External entities and DTDs are never fetched: whatever a document names, it gets nothing.
xmlParserInputPtr RefuseExternalEntity(const char*, const char*, xmlParserCtxtPtr context) {
    return xmlNewStringInputStream(context, reinterpret_cast<const xmlChar*>(""));
}

// Parse problems are reported through results, never printed.
void IgnoreGenericError(void*, const char*, ...) {}
void IgnoreStructuredError(void*, xmlErrorPtr) {}

// NOENT substitutes internal entities in place; external ones get nothing (see the entity
// loader). No DTD is loaded, no network used, and the default expansion limits stay on (no
// XML_PARSE_HUGE).
constexpr int kParseOptions =
    XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// libxml2 keeps its error handlers per thread, so they are set on the parsing thread.
void SilenceErrors() {
    xmlSetGenericErrorFunc(nullptr, IgnoreGenericError);
    xmlSetStructuredErrorFunc(nullptr, IgnoreStructuredError);
}

void InitialiseLibxml() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(RefuseExternalEntity);
    });
}

// Old RSS 0.91 feeds name the Netscape DTD and use the HTML entities it defines (&nbsp;,
// &eacute;, ...). That DTD is never loaded; in documents that name an external DTD, an
// otherwise undefined entity is resolved from libxml2's built-in HTML entity table instead.
xmlEntityPtr GetEntityWithHtmlFallback(void* userData, const xmlChar* name) {
    auto* context = static_cast<xmlParserCtxtPtr>(userData);
    xmlEntityPtr entity = xmlSAX2GetEntity(userData, name);
    if (entity != nullptr || context->inSubset != 0 || !context->hasExternalSubset ||
        context->myDoc == nullptr || context->myDoc->intSubset == nullptr) {
        return entity;
    }
    const htmlEntityDesc* html = htmlEntityLookup(name);
    if (html == nullptr) {
        return nullptr;
    }
    const std::string reference = "&#" + std::to_string(html->value) + ";";
    return xmlAddDocEntity(context->myDoc, name, XML_INTERNAL_GENERAL_ENTITY, nullptr, nullptr,
                           reinterpret_cast<const xmlChar*>(reference.c_str()));
}

// The budget counts the parsing thread's processor time: a loaded machine must not make a
// document that parses in a fraction of its budget fail.
using Clock = ThreadCpuClock;

// What a parse checks as it goes: its deadline, whether it was cancelled, and the attributes
// of elements that entity substitution made (the markup walk before the parse has seen all
// others).
// Marks a recovering parse leaves on elements (in their _private).
int gElementMarks[2];
void* const kWholeElement = &gElementMarks[0];
void* const kDamagedElement = &gElementMarks[1];

struct ParseGuard {
    std::optional<Clock::time_point> Deadline;
    std::chrono::milliseconds Budget{0};
    const std::atomic<bool>* Cancel = nullptr;
    std::size_t MaxAttributes = 0;
    startElementNsSAX2Func StartElement = nullptr;
    endElementNsSAX2Func EndElement = nullptr;
    std::string Problem;
    // Reading on past errors (KeepWholeElements): an error since the last element began or
    // ended belongs to the element that begins or ends next.
    bool Recover = false;
    bool PendingError = false;

    // True once the parse must stop: past its deadline, cancelled, or beyond a limit.
    bool MustStop() {
        if (!Problem.empty()) {
            return true;
        }
        if (Cancel != nullptr && Cancel->load()) {
            Problem = "parsing was cancelled";
        } else if (Deadline && Clock::now() >= *Deadline) {
            Problem = "parsing took longer than " + std::to_string(Budget.count()) + " ms";
        }
        return !Problem.empty();
    }
};

void GuardedStartElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                         const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                         int attributeCount, int defaultedCount, const xmlChar** attributes) {
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    auto* guard = static_cast<ParseGuard*>(parser->_private);
    if (guard->Problem.empty() && static_cast<std::size_t>(attributeCount) > guard->MaxAttributes) {
        guard->Problem =
            "an element has more than " + std::to_string(guard->MaxAttributes) + " attributes";
    }
    if (guard->MustStop()) {
        xmlStopParser(parser);
        return;
    }
    guard->StartElement(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount,
                        defaultedCount, attributes);
    if (guard->Recover) {
        // An error before the element was made was in its start tag.
        if (guard->PendingError && parser->node != nullptr) {
            parser->node->_private = kDamagedElement;
        }
        guard->PendingError = false;
    }
}

bool HasElementChild(xmlNodePtr node) {
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            return true;
        }
    }
    return false;
}

void GuardedEndElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                       const xmlChar* uri) {
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    auto* guard = static_cast<ParseGuard*>(parser->_private);
    if (xmlNodePtr node = parser->node; node != nullptr && node->_private == nullptr) {
        // An error inside the text of an element without children spoilt that text; one
        // between child elements spoilt nothing that is kept.
        node->_private =
            guard->PendingError && !HasElementChild(node) ? kDamagedElement : kWholeElement;
    }
    guard->PendingError = false;
    guard->EndElement(context, localName, prefix, uri);
}

// After a recovering parse: drops the elements not read whole, keeps those that were. An
// element the file broke off inside is kept only for the whole elements in it.
void KeepWholeElements(xmlNodePtr parent) {
    for (xmlNodePtr child = parent->children; child;) {
        xmlNodePtr next = child->next;
        if (child->type == XML_ELEMENT_NODE) {
            const void* mark = child->_private;
            child->_private = nullptr;
            bool keep = mark != kDamagedElement;
            if (keep) {
                KeepWholeElements(child);
                keep = mark == kWholeElement || HasElementChild(child);
            }
            if (!keep) {
                xmlUnlinkNode(child);
                xmlFreeNode(child);
            }
        }
        child = next;
    }
}

struct MemoryReader {
    std::string_view data;
    ParseGuard* guard = nullptr;

    static int Read(void* context, char* buffer, int length) {
        auto* reader = static_cast<MemoryReader*>(context);
        if (reader->guard != nullptr && reader->guard->MustStop()) {
            return -1;
        }
        const std::size_t count = std::min(reader->data.size(), static_cast<std::size_t>(length));
        std::memcpy(buffer, reader->data.data(), count);
        reader->data.remove_prefix(count);
        return static_cast<int>(count);
    }
};

int ReadFromFile(void* context, char* buffer, int length) {
    std::FILE* file = static_cast<std::FILE*>(context);
    const std::size_t count = std::fread(buffer, 1, static_cast<std::size_t>(length), file);
    return count == 0 && std::ferror(file) ? -1 : static_cast<int>(count);
}

int CloseFile(void* context) {
    return std::fclose(static_cast<std::FILE*>(context));
}

bool IsXmlBlank(const xmlChar* text) {
    if (text == nullptr) {
        return true;
    }
    for (; *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') {
            return false;
        }
    }
    return true;
}

// Whitespace-only text between elements is layout, not content: it never becomes a node.
void DropLayoutWhitespace(xmlNodePtr parent) {
    bool hasElementChild = false;
    for (xmlNodePtr child = parent->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            hasElementChild = true;
            break;
        }
    }
    for (xmlNodePtr child = parent->children; child;) {
        xmlNodePtr next = child->next;
        if (child->type == XML_ELEMENT_NODE) {
            DropLayoutWhitespace(child);
        } else if (hasElementChild && child->type == XML_TEXT_NODE && IsXmlBlank(child->content)) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        }
        child = next;
    }
}

// Appends the text inside `node` to `out` until `out` holds `limit` bytes (cut on a character
// boundary), without building the text of a whole subtree first.
void AppendTextWithin(xmlNodePtr node, std::size_t limit, std::string& out) {
    if (out.size() >= limit) {
        return;
    }
    switch (node->type) {
        case XML_ELEMENT_NODE:
        case XML_DOCUMENT_NODE:
        case XML_DOCUMENT_FRAG_NODE:
            for (xmlNodePtr child = node->children; child && out.size() < limit;
                 child = child->next) {
                AppendTextWithin(child, limit, out);
            }
            return;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE: {
            const std::string_view content =
                node->content ? reinterpret_cast<const char*>(node->content) : "";
            // One byte more than fits, so that the cut can tell where the last character starts.
            out.append(content.substr(0, limit - out.size() + 1));
            CapText(out, limit);
            return;
        }
        default: {
            std::string content = TakeXmlString(xmlNodeGetContent(node));
            out += content.substr(0, limit - out.size() + 1);
            CapText(out, limit);
            return;
        }
    }
}

std::string QualifiedName(const xmlChar* name, const xmlNs* ns) {
    std::string result;
    if (ns != nullptr && ns->prefix != nullptr) {
        result = FromXml(ns->prefix);
        result += ':';
    }
    result += FromXml(name);
    return result;
}

// "not well-formed at line 3: Opening and ending tag mismatch: b and a", on one line.
std::string DescribeParseError(const xmlError* error) {
    if (error == nullptr || error->code == XML_ERR_OK) {
        return "not well-formed";
    }
    std::string message = error->message ? error->message : "";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    std::replace(message.begin(), message.end(), '\n', ' ');
    std::string text = "not well-formed";
    if (error->line > 0) {
        text += " at line " + std::to_string(error->line);
    }
    if (!message.empty()) {
        text += ": " + message;
    }
    return text;
}

// The first error of the parse on this thread goes here while a document is loaded: later
// ones follow from it and say less.
thread_local std::string* tFirstError = nullptr;
thread_local bool* tPendingError = nullptr;

// Set while a document is loaded that is to be kept up to its first fault.
thread_local xmlParserCtxtPtr tStopAtFault = nullptr;
thread_local bool tFaultStopped = false;

// Marks the elements open at a fault; the address only tells them apart from the others.
char gIncompleteMark = 0;

// A namespace problem (an undeclared prefix) leaves a document well-formed; anything else of
// error level makes it not well-formed.
bool IsFault(const xmlError* error) {
    return error->level == XML_ERR_FATAL ||
           (error->level == XML_ERR_ERROR && error->domain != XML_FROM_NAMESPACE);
}

void RecordFirstError(void*, xmlErrorPtr error) {
    if (tPendingError != nullptr && error != nullptr && error->level >= XML_ERR_ERROR) {
        *tPendingError = true;
    }
    if (tFirstError != nullptr && tFirstError->empty() && error != nullptr &&
        error->level >= XML_ERR_ERROR) {
        *tFirstError = DescribeParseError(error);
    }
    if (tStopAtFault != nullptr && error != nullptr && IsFault(error)) {
        // Recovery would go on past the fault and guess at what follows: the document ends
        // here, and the elements still open lose their end.
        xmlParserCtxtPtr context = tStopAtFault;
        tStopAtFault = nullptr;
        tFaultStopped = true;
        if (tFirstError != nullptr) {
            *tFirstError = DescribeParseError(error);  // the fault, not an earlier namespace slip
        }
        for (xmlNodePtr open = context->node; open != nullptr && open->type == XML_ELEMENT_NODE;
             open = open->parent) {
            open->_private = &gIncompleteMark;
        }
        xmlStopParser(context);
    }
}

// True when the document begins with the start tag of `root` (after white space at most).
// Such a document has no prolog, so no DTD and no entity declarations: lifting libxml2's
// size limits for it cannot let an entity expansion loose.
bool StartsWithOwnRoot(std::string_view data, std::string_view root) {
    if (root.empty()) {
        return false;
    }
    const std::size_t start = data.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos || data.compare(start, 1, "<") != 0 ||
        data.compare(start + 1, root.size(), root) != 0 || start + 1 + root.size() >= data.size()) {
        return false;
    }
    const char after = data[start + 1 + root.size()];
    return after == '>' || after == '/' || after == ' ' || after == '\t' || after == '\r' ||
           after == '\n';
}

}  // namespace

std::string XmlNode::Name() const {
    if (!node_) {
        return {};
    }
    switch (node_->type) {
        case XML_ELEMENT_NODE:
        case XML_ATTRIBUTE_NODE:
            return QualifiedName(node_->name, node_->ns);
        case XML_TEXT_NODE:
            return "#text";
        case XML_CDATA_SECTION_NODE:
            return "#cdata-section";
        case XML_COMMENT_NODE:
            return "#comment";
        case XML_DOCUMENT_NODE:
            return "#document";
        case XML_DOCUMENT_FRAG_NODE:
            return "#document-fragment";
        default:
            return FromXml(node_->name);
    }
}

std::string XmlNode::LocalName() const {
    if (!node_) {
        return {};
    }
    if (node_->type == XML_ELEMENT_NODE || node_->type == XML_ATTRIBUTE_NODE) {
        return FromXml(node_->name);
    }
    return Name();
}

std::string XmlNode::NamespaceUri() const {
    if (!node_ || (node_->type != XML_ELEMENT_NODE && node_->type != XML_ATTRIBUTE_NODE) ||
        node_->ns == nullptr) {
        return {};
    }
    return FromXml(node_->ns->href);
}

bool XmlNode::IsComplete() const {
    return !node_ || node_->type != XML_ELEMENT_NODE || node_->_private != &gIncompleteMark;
}

XmlNodeType XmlNode::Type() const {
    if (!node_) {
        return XmlNodeType::Other;
    }
    if (node_->type == XML_DTD_NODE) {
        return XmlNodeType::DocumentType;
    }
    const int type = static_cast<int>(node_->type);
    return type >= 1 && type <= 12 ? static_cast<XmlNodeType>(type) : XmlNodeType::Other;
}

std::string XmlNode::TypeName() const {
    switch (Type()) {
        case XmlNodeType::Element:
            return "element";
        case XmlNodeType::Attribute:
            return "attribute";
        case XmlNodeType::Text:
            return "text";
        case XmlNodeType::CData:
            return "cdatasection";
        case XmlNodeType::EntityReference:
            return "entityreference";
        case XmlNodeType::Entity:
            return "entity";
        case XmlNodeType::ProcessingInstruction:
            return "processinginstruction";
        case XmlNodeType::Comment:
            return "comment";
        case XmlNodeType::Document:
            return "document";
        case XmlNodeType::DocumentType:
            return "documenttype";
        case XmlNodeType::DocumentFragment:
            return "documentfragment";
        case XmlNodeType::Notation:
            return "notation";
        case XmlNodeType::Other:
            break;
    }
    return {};
}

XmlNode XmlNode::FirstChild() const {
    return XmlNode(node_ ? node_->children : nullptr);
}

XmlNode XmlNode::NextSibling() const {
    return XmlNode(node_ ? node_->next : nullptr);
}

std::vector<XmlNode> XmlNode::ChildNodes() const {
    std::vector<XmlNode> children;
    for (XmlNode child = FirstChild(); child; child = child.NextSibling()) {
        children.push_back(child);
    }
    return children;
}

std::vector<XmlNode> XmlNode::SelectNodes(std::string_view path) const {
    std::vector<XmlNode> current;
    if (node_) {
        current.push_back(*this);
    }
    while (!current.empty() && !path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string step(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        std::vector<XmlNode> next;
        for (const XmlNode& parent : current) {
            for (XmlNode child = parent.FirstChild(); child; child = child.NextSibling()) {
                if (child.Type() == XmlNodeType::Element && child.Name() == step) {
                    next.push_back(child);
                }
            }
        }
        current = std::move(next);
    }
    return current;
}

XmlNode XmlNode::SelectSingleNode(std::string_view path) const {
    std::vector<XmlNode> nodes = SelectNodes(path);
    return nodes.empty() ? XmlNode() : nodes.front();
}

std::vector<XmlAttribute> XmlNode::Attributes() const {
    std::vector<XmlAttribute> attributes;
    if (!node_ || node_->type != XML_ELEMENT_NODE) {
        return attributes;
    }
    for (xmlAttrPtr attribute = node_->properties; attribute; attribute = attribute->next) {
        attributes.push_back(
            {QualifiedName(attribute->name, attribute->ns),
             TakeXmlString(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute)))});
    }
    return attributes;
}

std::optional<std::string> XmlNode::Attribute(std::string_view name) const {
    if (!node_ || node_->type != XML_ELEMENT_NODE) {
        return std::nullopt;
    }
    for (xmlAttrPtr attribute = node_->properties; attribute; attribute = attribute->next) {
        if (QualifiedName(attribute->name, attribute->ns) == name) {
            return TakeXmlString(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute)));
        }
    }
    return std::nullopt;
}

std::string XmlNode::Text() const {
    if (!node_) {
        return {};
    }
    auto* left = node_->doc ? static_cast<std::size_t*>(node_->doc->_private) : nullptr;
    if (left == nullptr) {
        return TakeXmlString(xmlNodeGetContent(node_));
    }
    std::string text;
    AppendTextWithin(node_, *left, text);
    *left -= text.size();
    return text;
}

XmlReadLimits OutsideDocumentLimits() {
    XmlReadLimits limits;
    // Ten times what the largest real feeds take, on a slow machine.
    limits.TimeBudget = std::chrono::seconds(10);
    limits.TextBudget = kArticleTextBudgetBytes;
    return limits;
}

std::string XmlNode::InnerXml() const {
    if (!node_) {
        return {};
    }
    std::string markup;
    xmlBufferPtr buffer = xmlBufferCreate();
    if (buffer == nullptr) {
        return markup;
    }
    for (xmlNodePtr child = node_->children; child; child = child->next) {
        xmlNodeDump(buffer, node_->doc, child, 0, 0);
    }
    markup = FromXml(xmlBufferContent(buffer));
    xmlBufferFree(buffer);
    // Markup is text taken from the document too: it draws from the same budget.
    if (auto* left = node_->doc ? static_cast<std::size_t*>(node_->doc->_private) : nullptr) {
        CapText(markup, *left);
        *left -= markup.size();
    }
    return markup;
}

std::string XmlNode::ResolveUrl(const std::string& reference) const {
    if (!node_ || node_->doc == nullptr) {
        return reference;
    }
    xmlChar* base = xmlNodeGetBase(node_->doc, node_);
    if (base == nullptr) {
        return reference;
    }
    xmlChar* resolved = xmlBuildURI(reinterpret_cast<const xmlChar*>(reference.c_str()), base);
    xmlFree(base);
    return resolved ? TakeXmlString(resolved) : reference;
}

XmlDocument::XmlDocument() {
    InitialiseLibxml();
}

XmlDocument::~XmlDocument() {
    Release();
}

void XmlDocument::Release() {
    if (doc_) {
        xmlFreeDoc(doc_);
        doc_ = nullptr;
    }
    textLeft_.reset();
}

XmlDocument::XmlDocument(XmlDocument&& other) noexcept
    : doc_(other.doc_),
      limits_(other.limits_),
      textLeft_(std::move(other.textLeft_)),
      limitProblem_(std::move(other.limitProblem_)) {
    other.doc_ = nullptr;
}

XmlDocument& XmlDocument::operator=(XmlDocument&& other) noexcept {
    if (this != &other) {
        Release();
        doc_ = other.doc_;
        other.doc_ = nullptr;
        limits_ = other.limits_;
        textLeft_ = std::move(other.textLeft_);
        limitProblem_ = std::move(other.limitProblem_);
    }
    return *this;
}

void XmlDocument::SetReadLimits(const XmlReadLimits& limits) {
    limits_ = limits;
}

bool XmlDocument::LoadFile(const std::string& path) {
    return LoadFile(path, XmlLoadOptions());
}

bool XmlDocument::LoadFile(const std::string& path, const XmlLoadOptions& options) {
    std::string data;
    if (!ReadWholeFile(path, &data)) {
        Release();
        return false;
    }
    return LoadMemory(data, options, nullptr);
}

bool XmlDocument::LoadMemory(std::string_view data) {
    return LoadMemory(data, XmlLoadOptions(), nullptr);
}

bool XmlDocument::LoadMemory(std::string_view data, const XmlLoadOptions& loadOptions,
                             std::string* problem) {
    const Clock::time_point start = Clock::now();
    std::string reason;
    if (Load(data, loadOptions, &reason, false) || !loadOptions.KeepBeforeFault ||
        !limitProblem_.empty()) {
        if (problem) {
            *problem = std::move(reason);
        }
        return doc_ != nullptr;
    }
    // Read again only up to the fault, within what is left of the time budget. Only a
    // document the strict reading refused gets here: recovery mode never decides what is
    // well-formed.
    const XmlReadLimits limits = limits_;
    if (limits_.TimeBudget.count() > 0) {
        const auto spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        limits_.TimeBudget = std::max(std::chrono::milliseconds(1), limits_.TimeBudget - spent);
    }
    const bool kept = Load(data, loadOptions, nullptr, true);
    limits_ = limits;
    if (problem) {
        *problem = std::move(reason);
    }
    return kept;
}

bool XmlDocument::Load(std::string_view data, const XmlLoadOptions& loadOptions,
                       std::string* problem, bool toFault) {
    Release();
    limitProblem_.clear();
    partial_ = false;
    ParseGuard guard;
    if (limits_.TimeBudget.count() > 0) {
        guard.Budget = limits_.TimeBudget;
        guard.Deadline = Clock::now() + limits_.TimeBudget;
    }
    guard.Cancel = limits_.Cancel;
    guard.MaxAttributes = limits_.Markup.MaxAttributesPerElement;
    if (guard.MustStop()) {
        limitProblem_ = guard.Problem;
        if (problem) {
            *problem = limitProblem_;
        }
        return false;
    }
    // Before libxml2 sees the document: it would spend quadratic time on a huge start tag.
    if (std::optional<std::string> beyond = MarkupBeyondLimits(data, limits_.Markup)) {
        limitProblem_ = std::move(*beyond);
        if (problem) {
            *problem = limitProblem_;
        }
        return false;
    }
    SilenceErrors();
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (context == nullptr) {
        if (problem) {
            *problem = "out of memory";
        }
        return false;
    }
    context->sax->getEntity = GetEntityWithHtmlFallback;
    guard.StartElement = context->sax->startElementNs;
    context->sax->startElementNs = GuardedStartElement;
    guard.Recover = loadOptions.KeepWholeElements;
    if (guard.Recover) {
        guard.EndElement = context->sax->endElementNs;
        context->sax->endElementNs = GuardedEndElement;
        tPendingError = &guard.PendingError;
    }
    context->_private = &guard;
    std::string firstError;
    context->sax->serror = RecordFirstError;
    tFirstError = &firstError;
    int options = StartsWithOwnRoot(data, loadOptions.OwnRoot) ? kParseOptions | XML_PARSE_HUGE
                                                               : kParseOptions;
    tFaultStopped = false;
    if (toFault) {
        // Recovery mode only so that libxml2 hands over the tree; the first fault stops it.
        options |= XML_PARSE_RECOVER;
        tStopAtFault = context;
    } else if (guard.Recover) {
        options |= XML_PARSE_RECOVER;
    }
    // Fed in chunks: libxml2 refuses a single in-memory buffer of more than 10 MB unless its
    // safety limits are switched off, and large article stores must still load. Between the
    // chunks the deadline is checked.
    MemoryReader reader{data, &guard};
    const char* url = loadOptions.BaseUrl.empty() ? nullptr : loadOptions.BaseUrl.c_str();
    const char* encoding = loadOptions.Encoding.empty() ? nullptr : loadOptions.Encoding.c_str();
    xmlDocPtr parsed =
        xmlCtxtReadIO(context, MemoryReader::Read, nullptr, &reader, url, encoding, options);
    const bool faultKept = toFault && tFaultStopped && parsed != nullptr && guard.Problem.empty();
    const bool wellFormed = faultKept || (!toFault && parsed != nullptr && context->wellFormed &&
                                          guard.Problem.empty());
    tFirstError = nullptr;
    tStopAtFault = nullptr;
    tPendingError = nullptr;
    if ((!wellFormed || faultKept) && problem) {
        *problem = !guard.Problem.empty() ? guard.Problem
                   : !firstError.empty()  ? firstError
                                          : DescribeParseError(xmlCtxtGetLastError(context));
    }
    xmlFreeParserCtxt(context);
    limitProblem_ = std::move(guard.Problem);
    if (parsed != nullptr && guard.Recover) {
        KeepWholeElements(reinterpret_cast<xmlNodePtr>(parsed));
    }
    const bool recovered = guard.Recover && limitProblem_.empty() && parsed != nullptr &&
                           xmlDocGetRootElement(parsed) != nullptr;
    if (!wellFormed && !recovered) {
        if (parsed) {
            xmlFreeDoc(parsed);
        }
        return false;
    }
    doc_ = parsed;
    partial_ = faultKept;
    DropLayoutWhitespace(reinterpret_cast<xmlNodePtr>(doc_));
    if (limits_.TextBudget > 0) {
        textLeft_ = std::make_unique<std::size_t>(limits_.TextBudget);
        doc_->_private = textLeft_.get();
    }
    return true;
}

XmlNode XmlDocument::Node() const {
    return XmlNode(reinterpret_cast<xmlNodePtr>(doc_));
}

XmlNode XmlDocument::RootElement() const {
    return XmlNode(doc_ ? xmlDocGetRootElement(doc_) : nullptr);
}

namespace {

// What the SAX callbacks of ReadChildElements share.
struct ChildElementReader {
    std::string_view Root;
    std::string_view Child;
    const std::function<void(std::vector<XmlAttribute>&)>* Visit = nullptr;
    int Depth = 0;
    bool RootMatches = false;
    bool VisitFailed = false;
    // A child element is handed over at its end, once it was read whole.
    bool InChild = false;
    bool PendingError = false;
    std::vector<XmlAttribute> Attributes;
};

void RecordChildError(void*, xmlErrorPtr error) {
    if (tPendingError != nullptr && error != nullptr && error->level >= XML_ERR_ERROR) {
        *tPendingError = true;
    }
}

std::string SaxName(const xmlChar* localName, const xmlChar* prefix) {
    std::string name;
    if (prefix != nullptr) {
        name = FromXml(prefix);
        name += ':';
    }
    return name + FromXml(localName);
}

void OnChildStart(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar*,
                  int, const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    auto* reader = static_cast<ChildElementReader*>(parser->_private);
    const int depth = reader->Depth++;
    // An error since the last tag was in this start tag: the element is not read whole.
    const bool damaged = reader->PendingError;
    reader->PendingError = false;
    if (depth > 1) {
        return;
    }
    const std::string name = SaxName(localName, prefix);
    if (depth == 0) {
        reader->RootMatches = name == reader->Root;
        return;
    }
    if (!reader->RootMatches || name != reader->Child || damaged) {
        return;
    }
    try {
        reader->Attributes.clear();
        // Five entries per attribute: local name, prefix, namespace, value start, value end.
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar** attribute = attributes + 5 * i;
            reader->Attributes.push_back(
                {SaxName(attribute[0], attribute[1]),
                 std::string(reinterpret_cast<const char*>(attribute[3]),
                             static_cast<std::size_t>(attribute[4] - attribute[3]))});
        }
        reader->InChild = true;
    } catch (...) {
        // Nothing may unwind through libxml2's C frames.
        reader->VisitFailed = true;
        xmlStopParser(parser);
    }
}

void OnChildEnd(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    auto* reader = static_cast<ChildElementReader*>(parser->_private);
    const bool damaged = reader->PendingError;
    reader->PendingError = false;
    if (--reader->Depth != 1 || !reader->InChild) {
        return;
    }
    reader->InChild = false;
    if (damaged) {
        return;
    }
    try {
        (*reader->Visit)(reader->Attributes);
    } catch (...) {
        reader->VisitFailed = true;
        xmlStopParser(parser);
    }
}

enum class ChildRead { Missing, WellFormed, NotWellFormed };

ChildRead ReadChildren(const std::string& path, std::string_view root, std::string_view child,
                       const std::function<void(std::vector<XmlAttribute>&)>& visit, bool recover,
                       bool* rootMatches);

}  // namespace

bool ReadChildElements(const std::string& path, std::string_view root, std::string_view child,
                       const std::function<void(std::vector<XmlAttribute>&)>& visit) {
    return ReadChildren(path, root, child, visit, false, nullptr) == ChildRead::WellFormed;
}

XmlFileRead ReadWholeChildElements(const std::string& path, std::string_view root,
                                   std::string_view child,
                                   const std::function<void(std::vector<XmlAttribute>&)>& visit) {
    bool rootMatches = false;
    switch (ReadChildren(path, root, child, visit, true, &rootMatches)) {
        case ChildRead::Missing:
            return XmlFileRead::Missing;
        case ChildRead::WellFormed:
            return rootMatches ? XmlFileRead::Whole : XmlFileRead::Damaged;
        case ChildRead::NotWellFormed:
            break;
    }
    return XmlFileRead::Damaged;
}

namespace {

ChildRead ReadChildren(const std::string& path, std::string_view root, std::string_view child,
                       const std::function<void(std::vector<XmlAttribute>&)>& visit, bool recover,
                       bool* rootMatches) {
    InitialiseLibxml();
    SilenceErrors();
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (file == nullptr) {
        return errno == ENOENT ? ChildRead::Missing : ChildRead::NotWellFormed;
    }
    char head[256];
    const std::size_t headSize = std::fread(head, 1, sizeof head, file);
    const bool own = StartsWithOwnRoot(std::string_view(head, headSize), root);
    if (std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return ChildRead::NotWellFormed;
    }
    // SAX over a pulling parser: no tree is built, and unlike the push-fed text reader the
    // time stays linear in the length of one element's attributes.
    xmlSAXHandler handler;
    xmlSAXVersion(&handler, 2);
    handler.startElementNs = OnChildStart;
    handler.endElementNs = OnChildEnd;
    handler.characters = nullptr;
    handler.cdataBlock = nullptr;
    handler.ignorableWhitespace = nullptr;
    handler.comment = nullptr;
    handler.processingInstruction = nullptr;
    handler.reference = nullptr;
    handler.serror = recover ? RecordChildError : IgnoreStructuredError;
    // The context closes the file, also when it cannot be created.
    xmlParserCtxtPtr context = xmlCreateIOParserCtxt(&handler, nullptr, ReadFromFile, CloseFile,
                                                     file, XML_CHAR_ENCODING_NONE);
    if (context == nullptr) {
        return ChildRead::NotWellFormed;
    }
    ChildElementReader reader;
    reader.Root = root;
    reader.Child = child;
    reader.Visit = &visit;
    context->_private = &reader;
    int options = own ? kParseOptions | XML_PARSE_HUGE : kParseOptions;
    if (recover) {
        options |= XML_PARSE_RECOVER;
        tPendingError = &reader.PendingError;
    }
    xmlCtxtUseOptions(context, options);
    const bool parsed = xmlParseDocument(context) == 0;
    tPendingError = nullptr;
    const bool wellFormed = parsed && context->wellFormed && !reader.VisitFailed;
    if (context->myDoc != nullptr) {
        xmlFreeDoc(context->myDoc);
        context->myDoc = nullptr;
    }
    xmlFreeParserCtxt(context);
    if (rootMatches != nullptr) {
        *rootMatches = reader.RootMatches;
    }
    return wellFormed ? ChildRead::WellFormed : ChildRead::NotWellFormed;
}

}  // namespace

}  // namespace kestrova
