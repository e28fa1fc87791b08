// SPDX-License-Identifier: GPL-3.0-or-later
// An ordered, index-addressable list of shared catalog records. The list and whoever holds a
// record (the game manager's selections) share the one object, so a change of its lock state is
// seen through both.
#pragma once

#include "engine/core/Assert.h"

#include <initializer_list>
#include <memory>
#include <vector>

template <class T> class CatalogList {
public:
    using Record = std::shared_ptr<T>;

    CatalogList() = default;
    CatalogList(std::initializer_list<Record> records) : records_(records) {}

    void Add(Record record) { records_.push_back(std::move(record)); }
    int Count() const { return static_cast<int>(records_.size()); }
    bool Empty() const { return records_.empty(); }

    // An index outside the list is a programmer's mistake; use At() for indices from outside.
    const Record& operator[](int index) const {
        HH_ASSERT(index >= 0 && index < Count(),
                  "catalog index out of range: test it against Count(), or use At()");
        return records_[static_cast<size_t>(index)];
    }
    // The record at `index`, or empty when there is none.
    Record At(int index) const {
        return index >= 0 && index < Count() ? records_[static_cast<size_t>(index)] : nullptr;
    }
    // The list index of this very record (not an equal one), or -1.
    int IndexOf(const T* record) const {
        for (int i = 0; i < Count(); ++i) {
            if (records_[static_cast<size_t>(i)].get() == record)
                return i;
        }
        return -1;
    }

    auto begin() const { return records_.begin(); }
    auto end() const { return records_.end(); }

private:
    std::vector<Record> records_;
};
