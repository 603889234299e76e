// The general core's handler tables in the machine's timing.
#include "handler_tables.h"

template struct THandlers<TSpecifiedCore>;
