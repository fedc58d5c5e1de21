#ifndef ZK_TESTS_SUPPORT_DIALOG_ANSWERS_H
#define ZK_TESTS_SUPPORT_DIALOG_ANSWERS_H

// Answers a modal dialog of type D through the test hook: `set` fills its controls as a
// user would, then the dialog ends with `id`. The dialog is never shown.
#include <wx/testing.h>

#include <functional>

template <class D>
class ZkAnswer : public wxExpectModalBase<D, ZkAnswer<D>>
{
public:
    explicit ZkAnswer(std::function<void(D*)> fill = nullptr, int endId = wxID_OK)
        : set(std::move(fill)), id(endId) {}

protected:
    int OnInvoked(D* dlg) const override
    {
        if (set)
            set(dlg);
        return id;
    }

private:
    std::function<void(D*)> set;
    int id;
};

#endif
