// Pictures: the shape registry, the checks a picture row must pass, and painting one member of
// a row (shape, family colour and style, label) onto a canvas.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "canvas.h"
#include "manifest.h"
#include "shapes.h"

namespace assetgen {

const std::vector<ShapeInfo>& allShapes();
const ShapeInfo* findShape(std::string_view name);

// "" when the row is sound, else what is wrong with it.
std::string checkPictureRow(const Row& row);

// Paints a checked row's member; without its label, the picture the label is drawn over (the
// pictogram stands where it does with the label).
Canvas paintPicture(const Item& item, bool withLabel = true);

}  // namespace assetgen
