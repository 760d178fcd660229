#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/ui/Form.h"

// Lets a test answer a modal window of class T as a person would, once the window shows.
template <class T> class TModalFormHook {
public:
    using THook = std::function<void(T& Form)>;

    // The one hook of the windows of class T.
    static TModalFormHook& Instance()
    {
        static TModalFormHook hook;
        return hook;
    }

    THook Exchange(THook Hook) { return std::exchange(FHook, std::move(Hook)); }

    // For T's Dispatch: true when Message was the hook's own and has been handled.
    bool Answer(T& Form, TMessage& Message, uint32_t AnswerMessage, bool& HookPosted)
    {
        return AnswerModalFormByHook(Form, Message, AnswerMessage, static_cast<bool>(FHook), HookPosted, [&] {
            // A copy: the hook may replace itself.
            if (const THook hook = FHook)
                hook(Form);
        });
    }

private:
    THook FHook;
};
