#pragma once
#include <QByteArrayView>
#include <QtGlobal>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// The keys of a header sort for the cells read as texts. A text's key is its
// case fold, unit by unit of its UTF-16, each unit written as UTF-8 would
// write a code point of that value, so that keys compared byte by byte give
// the order of QString::compare(Qt::CaseInsensitive). Each key is made once
// and held with its first 32 bytes, which decide most comparisons without
// reaching the rest. A text that is its own key (no capitals, as most notes,
// mail addresses and dates are) is read where the grid holds it, so the
// cells must not change while the keys are in use; the others' keys are
// kept here.
struct TextKeys {
    struct Entry {
        quint64 head[4];
        const char *key;
        quint32 size;
        quint32 row;
    };
    std::vector<Entry> entries;

    void add(quint32 row, QByteArrayView cell);
    static bool less(const Entry &a, const Entry &b)
    {
        for (size_t i = 0; i < std::size(a.head); ++i) {
            if (a.head[i] != b.head[i])
                return a.head[i] < b.head[i];
        }
        // Past the heads: a key no longer than its head is whole there, the
        // rest of it zeros, so it is the start of the other key.
        if (a.size <= sizeof a.head || b.size <= sizeof b.head)
            return a.size < b.size;
        return std::string_view(a.key, a.size).substr(sizeof a.head) < std::string_view(b.key, b.size).substr(sizeof b.head);
    }

private:
    std::deque<std::string> m_folded; // never moves a key it holds
    std::string m_fold;
};
