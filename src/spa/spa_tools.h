// Inside the spa: which kind of tool a held-tool code stands for, so that the touch handlers run
// that tool's branch with its row of the tool's own table.
#pragma once

namespace game::spa {

enum class ToolKind {
  None,
  Rub,  // soap or lotion applier
  Shower,
  Towel,
  Tweezers,
  PimpleTool,
  Powder,
  EyeItem,  // a cucumber slice or a dark-spot cream
  Steamer,
};

struct ToolRef {
  ToolKind kind = ToolKind::None;
  int row = 0;
};

// The washing tool (rub, shower or towel) carrying `code`, with its washing page − 1 as row;
// ToolKind::None when the code is not a washing tool's.
ToolRef washingTool(int code);

}  // namespace game::spa
