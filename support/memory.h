// memory.h: the one way out when memory runs out.
//
// Each program has its own message for it (and its own way of ending the
// run); what they share is where the failure is caught: around a piece of
// work that allocates, a std::bad_alloc, or a size that the library cannot
// hold at all (std::length_error), is handed to the program's `exhausted`,
// which reports and does not return.
#pragma once

#include <new>
#include <stdexcept>
#include <utility>

namespace kit {

template <class Work, class Exhausted>
decltype(auto) with_memory(Work &&work, Exhausted &&exhausted) {
    try {
        return std::forward<Work>(work)();
    } catch (const std::bad_alloc &) {
        std::forward<Exhausted>(exhausted)();
    } catch (const std::length_error &) {
        std::forward<Exhausted>(exhausted)();
    }
    throw std::bad_alloc(); // `exhausted` returned, which it must not do
}

} // namespace kit
