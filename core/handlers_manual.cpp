// The general core's handler tables in the Zilog manual's timing.
#include "handler_tables.h"

template struct THandlers<TManualCore>;
