/*
 * Copies and compares tags under the control's tag kind, looking only at the field that kind uses.
 */
#include "richtext/support/DVTag.h"

TDVTag CopyTag(const TDVTag& Tag, bool TagsArePChars)
{
    if (TagsArePChars)
        return {Tag.Text, 0};
    return TDVTag::Integer(Tag.Value);
}

bool TagsEqual(const TDVTag& Tag1, const TDVTag& Tag2, bool TagsArePChars)
{
    if (!TagsArePChars)
        return Tag1.Value == Tag2.Value;
    if (Tag1.IsNil() || Tag2.IsNil())
        return Tag1.IsNil() && Tag2.IsNil();
    return *Tag1.Text == *Tag2.Text;
}
