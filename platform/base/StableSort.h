#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// A stable bottom-up merge sort; less(a, b) says a goes before b. Rather than std::sort: a comparator
// that is not a strict order must not be able to walk the sort out of the list.
template <class T, class TLess> void StableMergeSort(std::vector<T>& Items, TLess Less)
{
    const size_t n = Items.size();
    std::vector<T> buffer(n);
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t low = 0; low < n; low += 2 * width) {
            const size_t middle = std::min(low + width, n);
            const size_t high = std::min(low + 2 * width, n);
            size_t i = low, j = middle, k = low;
            while (i < middle && j < high)
                buffer[k++] = Less(Items[j], Items[i]) ? Items[j++] : Items[i++];
            while (i < middle)
                buffer[k++] = Items[i++];
            while (j < high)
                buffer[k++] = Items[j++];
        }
        Items.swap(buffer);
    }
}
