#pragma once

// The wallet manager's generated messages, safe to include after Qt headers:
// CreateElectrumWalletRequest has a field named `slots`, which Qt defines as a
// macro. Include this header rather than the generated one. Code that calls the
// accessor `slots()` itself must undefine the macro the same way; add_slots(),
// slots_size() and mutable_slots() are unaffected.
#pragma push_macro("slots")
#undef slots
#include "walletmanager/v1/walletmanager.pb.h"
#pragma pop_macro("slots")
