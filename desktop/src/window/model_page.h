// The model page: what the central area shows when no capability is open. A header card with the
// model's field, name, summary and counts, and below it every topic of the model with its
// capabilities in up to three columns; a click on a capability queues the action that opens it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "main_app.h"
#include "model_data.h"
#include "palette.h"
#include "ui.h"

namespace velkor {

// Columns of topic boxes for a list `width` points wide: one per 340 points, one to three.
int topic_column_count(float width);

void show_model_page(MainApp& app, Ui& ui, const Palette& palette, std::string_view model_id, Rect rect);
void show_model_topics(Ui& ui, const IndexModel& model, const Palette& palette, ViewState& view,
                       std::optional<std::string>& picked);
void show_topic_columns(std::span<Ui> columns, const IndexModel& model, const Palette& palette, ViewState& view,
                        std::optional<std::string>& picked);
void show_topic_box(Ui& ui, const IndexTopic& topic, const Palette& palette, ViewState& view,
                    std::optional<std::string>& picked);

}  // namespace velkor
