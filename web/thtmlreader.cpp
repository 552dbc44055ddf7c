/*
 * Pulls one attribute's values out of every element of one tag in an HTML page, in document order,
 * by parsing the page with gumbo. AttributeValues first runs THtmlPrescan over the page's UTF-8
 * bytes. When the prescan judges a full tree too costly, it parses the prescan's reduced A and IMG
 * tags instead. ParsedPage owns one parse: it keeps the bytes alive for the tree, lists the nodes
 * with an explicit stack, and flattens the tree before gumbo destroys it. The three public readers
 * differ only in the tag and attribute they ask for.
 */
#include "web/thtmlreader.h"

#include "web/thtmlprescan.h"

#include <gumbo.h>

#include <cstdlib>
#include <vector>

namespace {

void* Allocate(void*, size_t size)
{
    return std::malloc(size);
}

void Deallocate(void*, void* block)
{
    std::free(block);
}

GumboVector* ChildrenOf(GumboNode* node)
{
    switch (node->type) {
    case GUMBO_NODE_DOCUMENT:
        return &node->v.document.children;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
        return &node->v.element.children;
    default:
        return nullptr;
    }
}

// A parsed page; frees gumbo's tree on every path.
class ParsedPage
{
public:
    explicit ParsedPage(const QByteArray& bytes) : m_bytes(bytes)
    {
        // The tree's vectors come from malloc through these hooks, so Flatten can free the
        // document's child array with std::free and hand gumbo a malloc'd replacement that gumbo
        // later releases.
        m_options.allocator = &Allocate;
        m_options.deallocator = &Deallocate;
        m_options.max_errors = 0; // errors are of no use here and cost memory
        m_output =
            gumbo_parse_with_options(&m_options, m_bytes.constData(), size_t(m_bytes.size()));
    }
    ~ParsedPage()
    {
        // A failed parse leaves no output, so there is nothing to flatten or destroy.
        if (!m_output)
            return;
        Flatten();
        gumbo_destroy_output(&m_options, m_output);
    }
    ParsedPage(const ParsedPage&) = delete;
    ParsedPage& operator=(const ParsedPage&) = delete;

    // Every node of the tree in document order, without recursion.
    std::vector<GumboNode*> Nodes() const
    {
        std::vector<GumboNode*> nodes;
        if (!m_output)
            return nodes;
        std::vector<GumboNode*> pending{m_output->document};
        while (!pending.empty()) {
            GumboNode* node = pending.back();
            pending.pop_back();
            nodes.push_back(node);
            // Children are pushed last to first so the first child is popped next: for children x,
            // y the stack gets y then x, and x follows its parent in the list.
            if (const GumboVector* children = ChildrenOf(node))
                for (unsigned i = children->length; i-- > 0;)
                    pending.push_back(static_cast<GumboNode*>(children->data[i]));
        }
        return nodes;
    }

private:
    // gumbo frees its tree recursively, which a deep tree would overflow the
    // stack with. Hanging every node directly below the document first keeps
    // that recursion two levels deep.
    void Flatten()
    {
        std::vector<GumboNode*> nodes = Nodes();
        if (nodes.size() < 2)
            return;
        const size_t count = nodes.size() - 1;
        auto* flat = static_cast<void**>(std::malloc(count * sizeof(void*)));
        if (!flat)
            return;
        // Index 0 is the document itself. Each other node's child count is zeroed so gumbo's
        // destroy does not reach that node a second time through its former parent.
        for (size_t i = 1; i < nodes.size(); ++i) {
            flat[i - 1] = nodes[i];
            if (GumboVector* children = ChildrenOf(nodes[i]))
                children->length = 0;
        }
        GumboVector& top = m_output->document->v.document.children;
        std::free(top.data);
        top.data = flat;
        top.length = unsigned(count);
        top.capacity = unsigned(count);
    }

    QByteArray m_bytes; // gumbo's tree points into it
    GumboOptions m_options = kGumboDefaultOptions;
    GumboOutput* m_output = nullptr;
};

QStringList AttributeValues(const QString& html, GumboTag tag, const char* attribute)
{
    QByteArray bytes = html.toUtf8();
    const THtmlPrescan prescan(bytes);
    // The reduced page holds only A tags with href and IMG tags with src, so on such a page
    // InputNames returns nothing.
    if (prescan.TooCostly())
        bytes = prescan.LinkTags();
    QStringList values;
    const ParsedPage page(bytes);
    for (const GumboNode* node : page.Nodes()) {
        if (node->type != GUMBO_NODE_ELEMENT || node->v.element.tag != tag)
            continue;
        if (const GumboAttribute* value =
                gumbo_get_attribute(&node->v.element.attributes, attribute))
            values.append(QString::fromUtf8(value->value));
    }
    return values;
}

} // namespace

QStringList THtmlReader::AnchorTargets(const QString& html)
{
    return AttributeValues(html, GUMBO_TAG_A, "href");
}

QStringList THtmlReader::ImageSources(const QString& html)
{
    return AttributeValues(html, GUMBO_TAG_IMG, "src");
}

QStringList THtmlReader::InputNames(const QString& html)
{
    return AttributeValues(html, GUMBO_TAG_INPUT, "name");
}
