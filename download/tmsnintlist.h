#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>
#include <vector>

// A misuse of a TmsnIntList: an index outside the list, or a refused duplicate.
class TmsnIntListError : public std::runtime_error
{
public:
    explicit TmsnIntListError(const char* message) : std::runtime_error(message) {}
};

// A list of signed 64-bit integers, each with a 32-bit tag. With Sorted on it
// keeps ascending order and places new values by binary search; Duplicates
// decides what a sorted list does with a value it already holds. Capacity
// grows in steps like the classic list: by 4 below 9 entries, by 16 up to 64,
// then by a quarter. Not thread-safe; owned by one thread at a time.
class TmsnIntList
{
public:
    enum TDuplicates
    {
        dupIgnore, // the value is not added again (the default)
        dupAccept, // a second copy is inserted beside the first
        dupError,  // TmsnIntListError "Cannot add integer because if already exists"
    };

    // Returns the index of the new entry; under dupIgnore the index of the one present.
    int Add(std::int64_t value, std::int32_t tag = 0);
    // Unsorted lists only; a sorted list places the value by Add.
    void Insert(int index, std::int64_t value, std::int32_t tag = 0);
    void Delete(int index);
    void Clear();

    // The first index holding the value, or -1.
    int IndexOf(std::int64_t value) const;
    // Binary search of a sorted list: true with the value's first index, else
    // false with the index where it would go.
    bool Find(std::int64_t value, int& index) const;

    int Count() const { return int(m_items.size()); }
    int Capacity() const { return m_capacity; }
    void SetCapacity(int capacity);

    std::int64_t Item(int index) const;
    void SetItem(int index, std::int64_t value);
    std::int32_t Tag(int index) const;
    void SetTag(int index, std::int32_t tag);
    std::int64_t operator[](int index) const { return Item(index); }

    bool Sorted() const { return m_sorted; }
    // Switching it on sorts the list at once.
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const { return m_duplicates; }
    void SetDuplicates(TDuplicates duplicates) { m_duplicates = duplicates; }

private:
    struct Entry
    {
        std::int64_t value;
        std::int32_t tag;
    };

    void CheckIndex(int index) const;
    void InsertAt(int index, std::int64_t value, std::int32_t tag);
    void Grow();

    std::vector<Entry> m_items;
    int m_capacity = 0;
    bool m_sorted = false;
    TDuplicates m_duplicates = dupIgnore;
};
