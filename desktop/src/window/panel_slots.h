// The places of the page's content panels (answer, inputs, details and explanation, figures),
// the model page, the enlarged figure and the About box: the layout sizes and places them, and
// each draws inside the rectangle it is given.
#pragma once

#include "about_box.h"
#include "answer_panel.h"
#include "details_panel.h"
#include "enlarged_figure.h"
#include "figures_panel.h"
#include "inputs_panel.h"
#include "model_page.h"
