/*
 * Keeps int64 values with int32 tags in a vector, and tracks a capacity of its own beside it. Add
 * and Insert both go through InsertAt, which grows that capacity before a full list takes another
 * entry. A sorted list places values by Find's binary search and refuses index-based inserts and
 * value changes, so its ascending order holds. Misuse throws TmsnIntListError instead of returning
 * a code.
 */
#include "download/tmsnintlist.h"

#include <algorithm>

int TmsnIntList::Add(std::int64_t value, std::int32_t tag)
{
    // An unsorted list appends. On a sorted one, Find overwrites index with the value's
    // lower-bound position, so under dupAccept the new copy goes before any equal values.
    int index = Count();
    if (m_sorted && Find(value, index)) {
        switch (m_duplicates) {
        case dupIgnore:
            return index;
        case dupError:
            throw TmsnIntListError("Cannot add integer because if already exists");
        case dupAccept:
            break;
        }
    }
    InsertAt(index, value, tag);
    return index;
}

void TmsnIntList::Insert(int index, std::int64_t value, std::int32_t tag)
{
    if (m_sorted)
        throw TmsnIntListError("Operation not allowed on sorted list");
    if (index < 0 || index > Count())
        throw TmsnIntListError("List index Error");
    InsertAt(index, value, tag);
}

void TmsnIntList::InsertAt(int index, std::int64_t value, std::int32_t tag)
{
    if (Count() == m_capacity)
        Grow();
    m_items.insert(m_items.begin() + index, Entry{value, tag});
}

void TmsnIntList::Grow()
{
    // From empty the capacity steps 4, 8, 12 (8 is not above 8), then 28, 44, 60, 76, then 76 + 19
    // = 95.
    int delta = 4;
    if (m_capacity > 64)
        delta = m_capacity / 4;
    else if (m_capacity > 8)
        delta = 16;
    SetCapacity(m_capacity + delta);
}

void TmsnIntList::SetCapacity(int capacity)
{
    // Refuses to go below the entries held; reserve never shrinks the vector.
    if (capacity < Count())
        throw TmsnIntListError("List index Error");
    m_capacity = capacity;
    m_items.reserve(size_t(capacity));
}

void TmsnIntList::Delete(int index)
{
    CheckIndex(index);
    m_items.erase(m_items.begin() + index);
}

void TmsnIntList::Clear()
{
    m_items.clear();
    m_items.shrink_to_fit();
    m_capacity = 0;
}

int TmsnIntList::IndexOf(std::int64_t value) const
{
    if (m_sorted) {
        int index = 0;
        return Find(value, index) ? index : -1;
    }
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [value](const Entry& e) { return e.value == value; });
    return it == m_items.end() ? -1 : int(it - m_items.begin());
}

bool TmsnIntList::Find(std::int64_t value, int& index) const
{
    // Relies on ascending order; lower_bound yields the first of equal values, so a duplicated
    // value reports its first index.
    const auto it = std::lower_bound(m_items.begin(), m_items.end(), value,
                                     [](const Entry& e, std::int64_t v) { return e.value < v; });
    index = int(it - m_items.begin());
    return it != m_items.end() && it->value == value;
}

void TmsnIntList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw TmsnIntListError("List index Error");
}

std::int64_t TmsnIntList::Item(int index) const
{
    CheckIndex(index);
    return m_items[size_t(index)].value;
}

void TmsnIntList::SetItem(int index, std::int64_t value)
{
    CheckIndex(index);
    if (m_sorted)
        throw TmsnIntListError("Operation not allowed on sorted list");
    m_items[size_t(index)].value = value;
}

std::int32_t TmsnIntList::Tag(int index) const
{
    CheckIndex(index);
    return m_items[size_t(index)].tag;
}

void TmsnIntList::SetTag(int index, std::int32_t tag)
{
    CheckIndex(index);
    m_items[size_t(index)].tag = tag;
}

void TmsnIntList::SetSorted(bool sorted)
{
    // Sorts only when switching from off to on; stable_sort keeps equal values in their old order,
    // and the tags move with them. Switching off keeps the current order.
    if (sorted && !m_sorted)
        std::stable_sort(m_items.begin(), m_items.end(),
                         [](const Entry& a, const Entry& b) { return a.value < b.value; });
    m_sorted = sorted;
}
