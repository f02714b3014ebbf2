/*
 * Aborting or destroying the exchange cancels its stream, if the connection still exists.
 */
#include "core/rpcs/transport/Http2Exchange.h"

#include "core/rpcs/transport/Http2Connection.h"

Http2Exchange::~Http2Exchange() {
    if (connection_) connection_->cancel(this);
}

void Http2Exchange::abortTransfer() {
    if (connection_) connection_->cancel(this);
}
