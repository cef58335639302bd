#include "support/window_choices.h"

void ChangeChoices(TForm1& form, const std::function<void(InstrumentChoices&)>& change)
{
    InstrumentChoices chosen = form.Choices();
    change(chosen);
    form.Choose(chosen);
}
