#include "web/thtmlprescan.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// Real pages nest a few dozen levels and carry a handful of attributes per
// tag; these bounds keep gumbo's quadratic steps far below a second.
constexpr std::size_t kMaxDepth = 256;
constexpr std::size_t kMaxDangling = 256;
constexpr long long kMaxWork = 50'000'000; // what the start tags cost in all
constexpr int kMaxAttributes = 512;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool In(std::string_view name, std::initializer_list<std::string_view> names)
{
    for (std::string_view n : names)
        if (n == name)
            return true;
    return false;
}

// Elements that never hold others.
bool IsVoid(std::string_view name)
{
    return In(name,
              {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "image",
               "img", "input", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

// Elements the parser closes by itself when the next one of their kind starts,
// or that occur once; they never make the tree deeper.
bool ClosesItself(std::string_view name)
{
    return In(name, {"p",  "li", "dd",    "dt",    "option", "optgroup", "tr",
                     "td", "th", "thead", "tbody", "tfoot",  "colgroup", "caption",
                     "rb", "rt", "rp",    "rtc",   "html",   "head",     "body"});
}

// Elements the parser reopens after a block closed them while they were open.
bool IsFormatting(std::string_view name)
{
    return In(name, {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike",
                     "strong", "tt", "u"});
}

// Elements whose content is text up to their end tag.
bool HoldsRawText(std::string_view name)
{
    return In(name,
              {"script", "style", "xmp", "iframe", "noembed", "noframes", "textarea", "title"});
}

struct Tag
{
    std::string name; // lower case
    std::size_t end = 0;
    bool complete = false;
    int attributes = 0;
    bool hasWanted = false;
    std::string_view wanted; // raw value of the attribute asked for
};

class Scanner
{
public:
    explicit Scanner(std::string_view text) : m_text(text) {}

    std::size_t Find(std::string_view what, std::size_t from) const
    {
        const std::size_t at = m_text.find(what, from);
        return at == std::string_view::npos ? m_text.size() : at;
    }

    // Reads a tag from the character after "<" or "</" up to its ">",
    // following the quoting rules of attribute values. For A and IMG start
    // tags it keeps the first href or src.
    Tag ReadTag(std::size_t at) const
    {
        const std::size_t n = m_text.size();
        Tag tag;
        std::size_t j = at;
        while (j < n && !IsSpace(m_text[j]) && m_text[j] != '/' && m_text[j] != '>')
            tag.name += Lower(m_text[j++]);
        const std::string_view wantedName = tag.name == "a"     ? "href"
                                            : tag.name == "img" ? "src"
                                                                : "";
        for (;;) {
            while (j < n && (IsSpace(m_text[j]) || m_text[j] == '/'))
                ++j;
            if (j >= n)
                break;
            if (m_text[j] == '>') {
                tag.end = j + 1;
                tag.complete = true;
                return tag;
            }
            const std::size_t nameStart = j++;
            while (j < n && !IsSpace(m_text[j]) && m_text[j] != '/' && m_text[j] != '>' &&
                   m_text[j] != '=')
                ++j;
            const std::string_view name = m_text.substr(nameStart, j - nameStart);
            ++tag.attributes;
            while (j < n && IsSpace(m_text[j]))
                ++j;
            std::string_view value;
            if (j < n && m_text[j] == '=') {
                ++j;
                while (j < n && IsSpace(m_text[j]))
                    ++j;
                if (j < n && (m_text[j] == '"' || m_text[j] == '\'')) {
                    const std::size_t close = m_text.find(m_text[j], j + 1);
                    if (close == std::string_view::npos)
                        break;
                    value = m_text.substr(j + 1, close - j - 1);
                    j = close + 1;
                } else {
                    const std::size_t valueStart = j;
                    while (j < n && !IsSpace(m_text[j]) && m_text[j] != '>')
                        ++j;
                    value = m_text.substr(valueStart, j - valueStart);
                }
            }
            if (!tag.hasWanted && !wantedName.empty() && EqualsIgnoringCase(name, wantedName)) {
                tag.hasWanted = true;
                tag.wanted = value;
            }
        }
        tag.end = n; // a tag cut off by the end of the page is dropped
        return tag;
    }

    // The position of the end tag of a raw text element, or the end.
    std::size_t EndOfRawText(std::size_t from, const std::string& name) const
    {
        const std::size_t n = m_text.size();
        for (std::size_t at = Find("</", from); at < n; at = Find("</", at + 2)) {
            const std::size_t after = at + 2 + name.size();
            if (after > n)
                return n;
            if (EqualsIgnoringCase(m_text.substr(at + 2, name.size()), name) &&
                (after == n || IsSpace(m_text[after]) || m_text[after] == '/' ||
                 m_text[after] == '>'))
                return at;
        }
        return n;
    }

    static bool EqualsIgnoringCase(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (Lower(a[i]) != Lower(b[i]))
                return false;
        return true;
    }

private:
    std::string_view m_text;
};

// An estimate of the tree gumbo would build, erring on the deep side. Each
// start tag costs about the depth it opens at plus the formatting elements
// waiting to be reopened (those a block end tag closed); a formatting end tag
// that meets a block inside its element nests the tree deeper instead of
// closing anything (the adoption agency's staircase).
class TreeEstimate
{
public:
    void Start(const std::string& name)
    {
        m_open.push_back({name, IsFormatting(name)});
        m_work += (long long)(m_open.size() + m_dangling);
    }

    void End(const std::string& name)
    {
        std::size_t k = m_open.size();
        while (k > 0 && m_open[k - 1].name != name)
            --k;
        if (k == 0) {
            if (m_dangling > 0 && IsFormatting(name))
                --m_dangling;
            return;
        }
        const std::size_t at = k - 1;
        std::size_t formattingAbove = 0;
        for (std::size_t j = at + 1; j < m_open.size(); ++j)
            formattingAbove += m_open[j].formatting ? 1 : 0;
        const bool blockAbove = formattingAbove < m_open.size() - at - 1;
        if (m_open[at].formatting && blockAbove)
            return;
        m_dangling += formattingAbove;
        m_open.resize(at);
    }

    bool Costly() const
    {
        return m_open.size() > kMaxDepth || m_dangling > kMaxDangling || m_work > kMaxWork;
    }

private:
    struct Element
    {
        std::string name;
        bool formatting;
    };
    std::vector<Element> m_open;
    std::size_t m_dangling = 0;
    long long m_work = 0;
};

// A value as the text of a double-quoted attribute; gumbo decodes the
// character references just as it would have in the page.
QByteArray Quoted(std::string_view raw)
{
    QByteArray value(raw.data(), qsizetype(raw.size()));
    value.replace('"', "&quot;");
    value.prepend('"');
    value.append('"');
    return value;
}

} // namespace

THtmlPrescan::THtmlPrescan(const QByteArray& html)
{
    Scan(html);
}

void THtmlPrescan::Scan(const QByteArray& html)
{
    const std::string_view text(html.constData(), std::size_t(html.size()));
    const Scanner scanner(text);
    const std::size_t n = text.size();
    TreeEstimate tree;
    std::size_t i = 0;
    while (i < n) {
        i = scanner.Find("<", i);
        if (i + 1 >= n)
            break;
        const char next = text[i + 1];
        if (text.substr(i, 4) == "<!--") {
            const std::size_t close = scanner.Find("-->", i + 4);
            i = close == n ? n : close + 3;
        } else if (next == '!' || next == '?' ||
                   (next == '/' && (i + 2 >= n || !IsLetter(text[i + 2])))) {
            const std::size_t close = scanner.Find(">", i + 2);
            i = close == n ? n : close + 1;
        } else if (next == '/') {
            const Tag tag = scanner.ReadTag(i + 2);
            i = tag.end;
            m_tooCostly = m_tooCostly || tag.attributes > kMaxAttributes;
            if (!m_tooCostly)
                tree.End(tag.name);
        } else if (IsLetter(next)) {
            const Tag tag = scanner.ReadTag(i + 1);
            i = tag.end;
            m_tooCostly = m_tooCostly || tag.attributes > kMaxAttributes;
            if (!tag.complete || tag.name == "plaintext")
                break;
            if (tag.hasWanted) {
                const bool anchor = tag.name == "a";
                m_linkTags.append(anchor ? "<a href=" : "<img src=");
                m_linkTags.append(Quoted(tag.wanted));
                m_linkTags.append(anchor ? "></a>" : ">");
            }
            if (HoldsRawText(tag.name)) {
                i = scanner.EndOfRawText(i, tag.name);
                continue;
            }
            if (m_tooCostly || IsVoid(tag.name) || ClosesItself(tag.name))
                continue;
            // Once the page is judged costly only its link tags matter.
            tree.Start(tag.name);
            m_tooCostly = tree.Costly();
        } else {
            ++i;
        }
    }
}
