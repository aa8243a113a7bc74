#include "core/math/transform_2d.h"

#include "core/string/ustring.h"

Transform2D::operator String() const {
	return "[X: " + String(columns[0]) + ", Y: " + String(columns[1]) + ", O: " + String(columns[2]) + "]";
}
