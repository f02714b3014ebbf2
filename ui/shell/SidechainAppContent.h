#pragma once

#include "ui/widgets/core/VeskScaffold.h"

#include <memory>

class AppRouter;
class SidechainRPC;

// The main window's frame below its root view: the page the root router
// shows, which starts at the router's initial route.
class SidechainAppContent : public VeskScaffold {
    Q_OBJECT
public:
    SidechainAppContent(std::shared_ptr<AppRouter> router, std::shared_ptr<SidechainRPC> rpc,
                        QWidget *parent = nullptr);

    const std::shared_ptr<AppRouter> &router() const { return router_; }

private:
    std::shared_ptr<AppRouter> router_;
    std::shared_ptr<SidechainRPC> rpc_;
};
