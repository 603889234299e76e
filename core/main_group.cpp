// The unprefixed table.
#include "unprefixed_ops.h"

namespace {

struct TMainEntries {
  template <std::size_t Op>
  static constexpr THandler Entry() {
    return UnprefixedEntry<TIndex::HL, Op>();
  }
};

}  // namespace

// constinit rejects run-time initialisation, so the table is filled before any static constructor
// runs.
constinit const THandlerTable HandlersMain = MakeHandlerTable<TMainEntries>();
