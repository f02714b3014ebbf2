/*
 * Follows a model's change from its notification to the widgets drawn from it, and the model's
 * life from the factory to dispose. The first render happens while the builder is constructed;
 * later ones normally wait for the event loop, so tests change the model, call settle() and then
 * compare labels and render counts. Small counter models and a view that records what it saw stand
 * at the two ends of that path. Other tests cover who deletes a model, when the ready hook runs
 * and how a nested view finds its builder by model type.
 */
#include "ui/viewmodels/ModelBinding.h"
#include "ui/viewmodels/ViewModelBuilder.h"
#include "ui/viewmodels/ViewModelWidget.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Q_OBJECT in a source file needs the generated .moc included at the end of that file; without it
// the meta-object code is never compiled in.
class CounterModel : public BaseViewModel {
    Q_OBJECT
public:
    int count = 0;
    void increment() {
        // Changed before notifying, so a listener that runs within the notification already reads
        // the new value.
        ++count;
        notifyListeners();
    }
};

// A second model type, so that a builder can stand above a view without matching the type it looks
// for.
class OtherModel : public BaseViewModel {
    Q_OBJECT
};

class CountView : public ViewModelWidget<CounterModel> {
public:
    using ViewModelWidget::ViewModelWidget;
    int builds = 0;
    // Starts at -1 so that a view never built differs from one built with a count of 0.
    int seen = -1;

protected:
    void build(CounterModel &m) override {
        ++builds;
        seen = m.count;
    }
};

// Runs the pending events, which is when renders put off by a notification take place.
void settle() { QCoreApplication::processEvents(); }

TEST(BaseViewModelTest, DisposedModelNeverNotifies) {
    CounterModel m;
    int notified = 0;
    QObject::connect(&m, &ChangeNotifier::changed, [&] { ++notified; });
    m.setBusy(true);
    m.setBusy(false);
    EXPECT_EQ(notified, 2); // setBusy notifies also without a change in the end
    EXPECT_FALSE(m.isBusy());
    m.dispose();
    m.notifyListeners();
    // After dispose the flag is still stored but nobody is told: notified stays at 2 while
    // isBusy() turns true below.
    m.setBusy(true);
    // Only the address of this int matters, as the key of a busy flag.
    int other = 0;
    m.setBusyForObject(&other, true);
    m.increment();
    EXPECT_EQ(notified, 2);
    // Reads still answer.
    EXPECT_TRUE(m.isBusy());
    EXPECT_TRUE(m.busy(&other));
    EXPECT_EQ(m.count, 1);
    // A listener added after dispose hears nothing either.
    QObject::connect(&m, &ChangeNotifier::changed, [&] { ++notified; });
    m.notifyListeners();
    EXPECT_EQ(notified, 2);
}

TEST(BaseViewModelTest, BusyFlagsAreKeyedByObject) {
    CounterModel m;
    int a = 0, b = 0;
    EXPECT_FALSE(m.busy(&a));
    m.setBusyForObject(&a, true);
    EXPECT_TRUE(m.busy(&a));
    EXPECT_FALSE(m.busy(&b));
    // The flag set for a does not count as the model's own busy state.
    EXPECT_FALSE(m.isBusy());
}

TEST(ViewModelBuilderTest, RendersAgainWhenTheModelNotifies) {
    QLabel *label = nullptr;
    ViewModelBuilder<CounterModel> page([] { return new CounterModel; },
                                        [&](CounterModel &m, QWidget *current) -> QWidget * {
                                            // current is null on the first render only; afterwards
                                            // the same label is reused, which is why content()
                                            // still equals it at the end.
                                            if (!current) label = new QLabel;
                                            label->setText(QString::number(m.count));
                                            return label;
                                        });
    // Checked without settle(): the constructor has already rendered once, and the two increments
    // below add a single render, giving 1 + 1 = 2.
    EXPECT_EQ(label->text(), "0");
    page.model().increment();
    page.model().increment();
    settle();
    EXPECT_EQ(label->text(), "2");
    EXPECT_EQ(page.renderCount(), 2); // two notifications in one pass render once
    EXPECT_EQ(page.content(), label);
}

TEST(ViewModelBuilderTest, TheBuilderDisposesTheModelItCreated) {
    // QPointer turns null when its object is deleted, so it can tell deletion from mere disposal.
    QPointer<CounterModel> model;
    auto page = std::make_unique<ViewModelBuilder<CounterModel>>(
        [&] {
            model = new CounterModel;
            return model.data();
        },
        [](CounterModel &, QWidget *) { return new QWidget; });
    page.reset();
    EXPECT_TRUE(model.isNull()); // owned and deleted with the page

    // A model the builder does not own is disposed, not deleted.
    QObject owner;
    QPointer<CounterModel> shared = new CounterModel;
    // The parent is set before the factory hands the model out. owner is declared before the page,
    // so it outlives it and deletes the model at the end of the test.
    shared->setParent(&owner);
    auto second = std::make_unique<ViewModelBuilder<CounterModel>>(
        [&] { return shared.data(); }, [](CounterModel &, QWidget *) { return new QWidget; });
    second.reset();
    // Fatal on failure, because the next line dereferences the pointer.
    ASSERT_FALSE(shared.isNull());
    EXPECT_TRUE(shared->isDisposed());
}

TEST(ViewModelBuilderTest, ReadyHookRunsOnceForASharedModelWhenAsked) {
    for (bool once : {true, false}) {
        auto *model = new CounterModel;
        int ready = 0;
        auto factory = [&] { return model; };
        auto build = [](CounterModel &, QWidget *) { return new QWidget; };
        {
            // Parent of both builders, so they are destroyed with it at the end of this block,
            // before the next round makes a new model.
            QWidget holder;
            new ViewModelBuilder<CounterModel>(
                factory, build, [&](CounterModel &) { ++ready; }, once, &holder);
            new ViewModelBuilder<CounterModel>(
                factory, build, [&](CounterModel &) { ++ready; }, once, &holder);
            // No event pass is needed: the hook runs during construction. Two builders share one
            // model, so it runs once in total with the flag and once per builder without it.
            EXPECT_EQ(ready, once ? 1 : 2);
        }
    }
}

TEST(ViewModelBuilderTest, NewBuilderKeepsTheModel) {
    int created = 0;
    ViewModelBuilder<CounterModel> page(
        [&] {
            ++created;
            return new CounterModel;
        },
        [](CounterModel &, QWidget *) { return new QLabel("first"); });
    CounterModel *before = &page.model();
    // Renders with the new function at once, as the content is read below without settle(); the
    // factory is not called again, so created stays at 1.
    page.setBuilder([](CounterModel &, QWidget *) { return new QLabel("second"); });
    EXPECT_EQ(&page.model(), before);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(qobject_cast<QLabel *>(page.content())->text(), "second");
}

// A bound page builds its widgets once and writes every state of its model
// into them, the one it was made with included, without a render by hand:
// once per pass of the event loop, or in the turn of each change when asked.
TEST(ModelBindingTest, BuildsOnceAndWritesEveryStateTheFirstIncluded) {
    // With atOnce off the label holds 7 until the pass, then jumps to 9: 2 renders. With it on,
    // each change renders in turn, 7, 8, 9: 3 renders.
    const struct {
        bool atOnce;
        const char *beforeThePass; // shown after two changes, before the event loop ran
        int renders;
    } cases[] = {{false, "7", 2}, {true, "9", 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.atOnce ? "at once" : "once a pass");
        QWidget host;
        QLabel *label = nullptr;
        int builds = 0;
        auto *builder = hostModel<CounterModel>(
            &host, {.build =
                        [&](CounterModel &) {
                            // Stores the label that render writes to, so build has to run before
                            // the first render.
                            ++builds;
                            return label = new QLabel;
                        },
                    .render = [&](CounterModel &m) { label->setText(QString::number(m.count)); },
                    .make =
                        [] {
                            auto *m = new CounterModel;
                            // Set directly, without a notification, so the 7 on the label can only
                            // come from the first render.
                            m->count = 7;
                            return m;
                        },
                    .atOnce = c.atOnce});
        EXPECT_EQ(label->text(), "7");
        builder->model().increment();
        builder->model().increment();
        EXPECT_EQ(label->text(), c.beforeThePass);
        settle();
        EXPECT_EQ(label->text(), "9");
        EXPECT_EQ(builds, 1);
        EXPECT_EQ(builder->renderCount(), c.renders);
        EXPECT_EQ(builder->content(), label);
        EXPECT_EQ(builder->parentWidget(), &host);
    }
}

TEST(ViewModelWidgetTest, RendersFromTheNearestBuilderOfItsType) {
    CountView *view = nullptr;
    ViewModelBuilder<CounterModel> page([] { return new CounterModel; },
                                        [&](CounterModel &, QWidget *current) -> QWidget * {
                                            // Keeping the existing box on later renders keeps the
                                            // same CountView, so its second value must come from
                                            // the view's own update, not from a new view.
                                            if (current) return current;
                                            auto *box = new QWidget;
                                            auto *l = new QVBoxLayout(box);
                                            view = new CountView;
                                            l->addWidget(view);
                                            return box;
                                        });
    // The view binds to its model when shown; before that, seen would still be -1.
    page.show();
    settle();
    EXPECT_EQ(view->seen, 0);
    page.model().increment();
    settle();
    EXPECT_EQ(view->seen, 1);
    EXPECT_EQ(&view->model(), &page.model());
}

TEST(ViewModelWidgetTest, WithoutABuilderOfItsTypeTheLookupFails) {
    CountView *view = nullptr;
    ViewModelBuilder<OtherModel> page([] { return new OtherModel; },
                                      [&](OtherModel &, QWidget *) -> QWidget * {
                                          view = new CountView;
                                          return view;
                                      });
    try {
        // Asking directly throws, since the only builder above the view holds an OtherModel.
        view->model();
        FAIL() << "expected the lookup to fail";
    } catch (const std::logic_error &e) {
        const std::string message = e.what();
        // rfind with position 0 can match only at the start, making this a prefix check. The
        // middle of the message, where the namespace is spelled out, is left open.
        EXPECT_EQ(message.rfind("No ViewModelBuilder<CounterModel> above ", 0), 0u) << message;
        EXPECT_TRUE(message.ends_with("::CountView.")) << message;
    }
    page.show(); // binding on show reports instead of throwing
    settle();
    EXPECT_EQ(view->builds, 0);
}
} // namespace

#include "ViewModelBuilder_test.moc"
