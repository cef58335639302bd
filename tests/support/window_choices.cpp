/*
 * Edits a copy of the window's current choices and hands it back through Choose in one call, so
 * fields the callback leaves alone keep their values.
 */
#include "support/window_choices.h"

void ChangeChoices(TForm1& form, const std::function<void(InstrumentChoices&)>& change)
{
    InstrumentChoices chosen = form.Chooser().Choices();
    change(chosen);
    form.Chooser().Choose(chosen);
}
