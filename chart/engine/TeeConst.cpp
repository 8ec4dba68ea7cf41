/*
 * Holds the English texts of the charting code as global strings that are read by name. The
 * strings start out empty; one table pairs the address of a string with its literal, LoadMessages
 * copies the literals in and ClearMessages empties the strings again. A static object at the end
 * calls LoadMessages, so the texts are filled during start-up without a call from outside. The
 * strings are writable and have no lock, so changing them while another thread reads them is a
 * data race. A new text takes two steps here: define the string, then give it a row in the table.
 */
#include "chart/engine/TeeConst.h"

#include <utility>

namespace TeeConst {

// Stays empty until LoadMessages has run. Initialisers of globals in other source files may run
// before that, because C++ leaves the order between files open, so they must not rely on this text
// or on the ones below.
std::string TeeMsg_LegendFirstValue;
// Ends in a bare percent sign. Show it as it stands; a printf-like formatter would take the sign
// for the start of a conversion.
std::string TeeMsg_LegendColorWidth;
std::string TeeMsg_SeriesSetDataSource;
// Needs one string argument, the data source that the message complains about. Shown without
// formatting, the user would see the raw %s.
std::string TeeMsg_SeriesInvDataSource;
std::string TeeMsg_FillSample;
std::string TeeMsg_AxisLogDateTime;
std::string TeeMsg_AxisLogNotPositive;
// The percent sign in the middle is part of the wording. Passed through a printf-like formatter,
// the characters from the sign onwards would be read as a conversion and the sentence would be
// damaged.
std::string TeeMsg_AxisLabelSep;
std::string TeeMsg_AxisIncrementNeg;
std::string TeeMsg_AxisMinMax;
std::string TeeMsg_AxisMaxMin;
std::string TeeMsg_AxisLogBase;
std::string TeeMsg_MaxPointsPerPage;
// Needs two integers, the lower limit first: with 1 and 100 it ends in "between 1 and 100". The
// limits come from the caller, so the text need not change when they do.
std::string TeeMsg_3dPercent;
std::string TeeMsg_CircularSeries;
std::string TeeMsg_WarningHiColor;
// The limits 0 and 60 are written into the sentence and not passed in, so this text has to be
// edited by hand if the accepted range ever changes.
std::string TeeMsg_RefreshInterval;
std::string TeeMsg_SeriesParentNoSelf;
// Needs two strings, and their order matters: the first stands before the colon as the subject of
// the complaint, the second is the class that was found invalid.
std::string TeeMsg_InvalidEditorClass;
std::string TeeMsg_MissingEditorClass;
// Needs one string, the reason, which is appended at the end of the sentence. A reason that is
// empty leaves the message ending in "Reason: ".
std::string TeeMsg_IncorrectValue;
std::string TeeMsg_CheckPointerSize;
std::string TeeMsg_FunctionPeriod;
std::string TeeMsg_FieldNotFound;
std::string TeeMsg_ExportPanelNotSet;
std::string TeeMsg_CanNotFindTempPath;
std::string TeeMsg_CanNotCreateTempChart;
// Needs one integer, the error code of the mail interface. Passing the code as a string would not
// match the %d.
std::string TeeMsg_CanNotEmailChart;
// Needs two integers, the index that was refused and the highest valid one; the lower bound 0 is
// fixed in the wording. For index 7 in a list of five it reads "ValueIndex 7 out of bounds (0 to
// 4)."
std::string TeeMsg_SeriesDelete;
std::string TeeMsg_NoSeriesSelected;
// Needs an integer error code and then the address as a string. The two have different types, so
// swapping them breaks the formatting and not just the sense. The text for series data below takes
// the same pair in the same order.
std::string TeeMsg_ChartLoadURL;
std::string TeeMsg_SeriesLoadURL;
std::string TeeMsg_InvalidTeeFile;
// Second half of the sentence above. The leading space is needed, otherwise the extension and the
// word run together.
std::string TeeMsg_InvalidTeeFile2;
// Split like the text for an invalid chart: this half, the extension, then the next half give
// "Wrong *.abc file format". A change of wording has to keep both halves fitting together.
std::string TeeMsg_WrongTeeFileFormat;
std::string TeeMsg_WrongTeeFileFormat2;
// The third message split around an extension. Its second half has the same words as the one for
// an invalid chart but is a separate string, so changing one leaves the other alone.
std::string TeeMsg_EmptyTeeFile;
std::string TeeMsg_EmptyTeeFile2;
// Needs two strings, not numbers, so values have to be turned into text first. Compare the page
// text below, which takes integers.
std::string TeeMsg_OfValues;
// A number picture and not a sentence: 0 marks a digit that is shown even when it is zero, # one
// that is shown only when there is something to show. It also contains a percent sign, so it is
// not a printf format.
std::string TeeMsg_PercentFormat;
std::string TeeMsg_DefValueFormat;
// Needs two integers, the current page and then the number of pages: 2 and 5 give "Page 2 of 5".
std::string TeeMsg_PageOfPages;
std::string TeeMsg_Bytes;
// The degree sign lies outside ASCII. Stored as UTF-8 it takes two bytes, so size() gives 2 for
// one visible character, and the file must be read in the encoding it was saved in.
std::string TeeMsg_Degree;
std::string TeeMsg_GalleryStandard;
std::string TeeMsg_GalleryExtended;
std::string TeeMsg_GalleryFunctions;
std::string TeeMsg_GalleryAdditional;
std::string TeeMsg_GalleryDataControls;
std::string TeeMsg_GalleryQReport;
std::string TeeMsg_GalleryBusiness;
std::string TeeMsg_GalleryOther;
std::string TeeMsg_GallerySeries;
// The same word is also the text of a style further down. Equal texts occur in several places in
// the table, so a text cannot be used to find out which string it came from.
std::string TeeMsg_GalleryLine;
std::string TeeMsg_GalleryPoint;
std::string TeeMsg_GalleryArea;
std::string TeeMsg_GalleryBar;
std::string TeeMsg_GalleryStack;
std::string TeeMsg_GalleryPie;
std::string TeeMsg_GalleryCircled;
std::string TeeMsg_GalleryFastLine;
std::string TeeMsg_GalleryArrow;
std::string TeeMsg_GalleryGantt;
std::string TeeMsg_GalleryAdd;
std::string TeeMsg_GallerySubtract;
std::string TeeMsg_GalleryMultiply;
std::string TeeMsg_GalleryDivide;
std::string TeeMsg_GalleryHigh;
std::string TeeMsg_GalleryLow;
std::string TeeMsg_GalleryAverage;
std::string TeeMsg_GalleryShape;
std::string TeeMsg_GalleryBubble;
std::string TeeMsg_FunctionCopy;
// The parentheses belong to the text and set this entry apart from the name of a real function.
// Code that compares against it has to include them.
std::string TeeMsg_FunctionNone;
std::string TeeMsg_FunctionSummary;
std::string TeeMsg_SelfStacked;
std::string TeeMsg_DarkBorder;
std::string TeeMsg_FunctionMedian;
std::string TeeMsg_FunctionMode;
std::string TeeMsg_Gallery2D;
std::string TeeMsg_Outline;
std::string TeeMsg_FunctionSubset;
std::string TeeMsg_Hexagon;
std::string TeeMsg_CrossTab;
// First of eight invented labels that run down to the chairs. They are plain words without
// placeholders, so they can be replaced freely.
std::string TeeMsg_SampleCars;
std::string TeeMsg_SamplePhones;
std::string TeeMsg_SampleTables;
std::string TeeMsg_SampleMonitors;
std::string TeeMsg_SampleLamps;
std::string TeeMsg_SampleKeyboards;
std::string TeeMsg_SampleBikes;
std::string TeeMsg_SampleChairs;
// First of ten task names for a sample plan. They are labels only; nothing in the table ties them
// to dates or to an order.
std::string TeeMsg_GanttDesign;
std::string TeeMsg_GanttPrototyping;
std::string TeeMsg_GanttDevelopment;
std::string TeeMsg_GanttSales;
std::string TeeMsg_GanttMarketing;
std::string TeeMsg_GanttTesting;
// The text is the shortened "Manufac.", full stop included, so it differs from what the name of
// the string suggests.
std::string TeeMsg_GanttManufacturing;
std::string TeeMsg_GanttDebugging;
std::string TeeMsg_GanttNewVersion;
std::string TeeMsg_GanttBanking;
std::string TeeMsg_SampleAbc;
std::string TeeMsg_Sample123;
std::string TeeMsg_ValuesX;
std::string TeeMsg_ValuesY;
std::string TeeMsg_Test;
// Needs one string, the name of the thing being edited.
std::string TeeMsg_Editing;
// The ampersand marks the following letter as the keyboard shortcut of a menu entry or button and
// is not shown as such. Here it is D, and the next two entries use P and X, so the three do not
// collide. Text that is drawn elsewhere has to drop the sign first.
std::string TeeMsg_EditChart;
std::string TeeMsg_PrintPreview;
std::string TeeMsg_ExportChart;
std::string TeeMsg_CustomAxes;
std::string TeeMsg_ChangeSeriesTitle;
std::string TeeMsg_NewSeriesTitle;
std::string TeeMsg_DeleteSeries;
// The shortcut sign sits inside the word, before the m. A search for the plain word "Format" does
// not find this text or the one after it.
std::string TeeMsg_DateTimeFormat;
std::string TeeMsg_ValuesFormat;
// Needs one string in the middle of the phrase, so a translation may have to move the placeholder
// but must keep exactly one.
std::string TeeMsg_DesiredIncrement;
// The square brackets show the user which parts may be typed, and nn stands for the minutes
// between hours and seconds. An entry of one day and a half would be typed as 1 12:00:00.
std::string TeeMsg_EnterDateTime;
std::string TeeMsg_SureToApply;
std::string TeeMsg_SelectedSeries;
std::string TeeMsg_RefreshData;
std::string TeeMsg_Angle;
std::string TeeMsg_Start;
std::string TeeMsg_End;
// Written as one word, like the two end coordinates below, and so reads as an identifier and not
// as a phrase.
std::string TeeMsg_NextTask;
std::string TeeMsg_Radius;
std::string TeeMsg_EndX;
std::string TeeMsg_EndY;
std::string TeeMsg_Period;
std::string TeeMsg_PeriodRange;
// Needs one string between the two words, and the closing colon leads over to an input field.
std::string TeeMsg_CalculateEvery;
std::string TeeMsg_SmallDots;
std::string TeeMsg_TextFile;
std::string TeeMsg_Gradient;
// Needs one string, the name of what would be lost. The question mark follows at once, so the name
// should not bring its own punctuation.
std::string TeeMsg_WantToSave;
std::string TeeMsg_Property;
std::string TeeMsg_Value;
std::string TeeMsg_Yes;
std::string TeeMsg_No;
std::string TeeMsg_Image;
std::string TeeMsg_FunctionOfX;
std::string TeeMsg_AxisTitle;
std::string TeeMsg_AxisLabels;
std::string TeeMsg_DateTime;
std::string TeeMsg_TopAxis;
std::string TeeMsg_BottomAxis;
std::string TeeMsg_LeftAxis;
std::string TeeMsg_RightAxis;
std::string TeeMsg_Default;
std::string TeeMsg_Maximum;
std::string TeeMsg_Minimum;
// The text is "Depth Right", although the string is named for the depth axis as a whole. Its
// partner for the top has the text "Depth Top".
std::string TeeMsg_DepthAxis;
std::string TeeMsg_Legend;
std::string TeeMsg_Title;
// The text is "Footer", while the smaller one below it is "SubFoot" and not "SubFooter". Do not
// build one from the other.
std::string TeeMsg_Foot;
std::string TeeMsg_DepthTopAxis;
std::string TeeMsg_OrthoRight;
std::string TeeMsg_OrthoLeft;
std::string TeeMsg_Front3D;
std::string TeeMsg_Right3D;
std::string TeeMsg_Left3D;
std::string TeeMsg_SubTitle;
std::string TeeMsg_SubFoot;
std::string TeeMsg_NavFirst;
std::string TeeMsg_NavPrior;
std::string TeeMsg_NavNext;
std::string TeeMsg_NavLast;
std::string TeeMsg_NavInsert;
std::string TeeMsg_NavDelete;
std::string TeeMsg_NavEdit;
std::string TeeMsg_NavPost;
std::string TeeMsg_NavCancel;
// Written in lower case with parentheses, in the same manner as the entry for no function, so that
// it does not look like the name of an item.
std::string TeeMsg_All;
std::string TeeMsg_Index;
std::string TeeMsg_Text;
std::string TeeMsg_AsBMP;
// A file dialog filter: the part before the bar is what the user reads, the part after it is the
// pattern that selects the files. The bar must stay, and a translation may touch only the first
// part.
std::string TeeMsg_BMPFilter;
std::string TeeMsg_AsEMF;
// Holds two filters in one text, each a description and a pattern, four parts in all. The enhanced
// format comes first, so a filter index of 2 means the older *.wmf.
std::string TeeMsg_EMFFilter;
std::string TeeMsg_AsJPEG;
std::string TeeMsg_JPEGFilter;
std::string TeeMsg_AsGIF;
std::string TeeMsg_GIFFilter;
std::string TeeMsg_AsPNG;
std::string TeeMsg_PNGFilter;
// The shortcut is the X, as P is already the letter of the PNG entry.
std::string TeeMsg_AsPCX;
std::string TeeMsg_PCXFilter;
std::string TeeMsg_AsVML;
// Uses the same *.htm pattern as the HTML filter below, so the extension alone does not tell which
// of the two formats a file holds.
std::string TeeMsg_VMLFilter;
std::string TeeMsg_AsPDF;
std::string TeeMsg_PDFFilter;
std::string TeeMsg_AsPS;
std::string TeeMsg_PSFilter;
// The filters for space, tab, colon and custom delimiters all select *.txt. The delimiter can
// therefore be learned only from the chosen filter and never from the file name.
std::string TeeMsg_TxtFilter;
std::string TeeMsg_TabFilter;
std::string TeeMsg_CSVFilter;
std::string TeeMsg_ColonFilter;
std::string TeeMsg_CustomFilter;
std::string TeeMsg_XMLFilter;
std::string TeeMsg_HTMLFilter;
std::string TeeMsg_ExcelFilter;
std::string TeeMsg_AsSVG;
std::string TeeMsg_SVGFilter;
std::string TeeMsg_AsFlex;
std::string TeeMsg_FlexFilter;
std::string TeeMsg_AsXAML;
std::string TeeMsg_XAMLFilter;
// Has the same word as the general default text above but is a string of its own, so that the two
// can be worded differently.
std::string TeeMsg_PaletteDefault;
std::string TeeMsg_PaletteZezIdade;
std::string TeeMsg_PaletteExcel;
std::string TeeMsg_PaletteVictorian;
std::string TeeMsg_PalettePastels;
std::string TeeMsg_PaletteSolid;
std::string TeeMsg_PaletteClassic;
std::string TeeMsg_PaletteWeb;
std::string TeeMsg_PaletteModern;
std::string TeeMsg_PaletteRainbow;
std::string TeeMsg_PaletteWindowsXP;
std::string TeeMsg_PaletteMacOS;
std::string TeeMsg_PaletteWindowsVista;
std::string TeeMsg_PaletteGrayScale;
std::string TeeMsg_PaletteOpera;
std::string TeeMsg_PaletteWarm;
std::string TeeMsg_PaletteCool;
// This and the next text are names of font families and not phrases. Translating them would ask
// for a font that does not exist.
std::string TeeMsg_FontCourier;
std::string TeeMsg_DefaultFontName;
// A number held as text, like the two after it. It has to be converted before it can be used in a
// calculation, so a replacement must consist of digits only.
std::string TeeMsg_DefaultFontSize;
std::string TeeMsg_DefaultFontSizeJapanese;
std::string TeeMsg_DefaultFontSizeJapanese2;
// Needs two strings and contains a carriage return, a single character 13 with no line feed, which
// splits the text into two lines. Code that splits only at line feeds sees one line.
std::string TeeMsg_TwoLinesOf;
// The two words are joined by a carriage return and not by a space, as in the next two texts. A
// comparison with "Horizontal Bar" fails.
std::string TeeMsg_HorizBar;
std::string TeeMsg_HorizLine;
std::string TeeMsg_HorizArea;
// A number picture for powers of ten. The quoted part is copied literally and E+0 asks for an
// exponent with its sign, so the inner quotes are needed and must survive any edit.
std::string TeeMsg_ExpFormat;
std::string TeeMsg_Finish;
std::string TeeMsg_Next;
// The braces are those of a Pascal comment, so the text can stand in Pascal source as it is.
// Without them the words would be read as code.
std::string TeeMsg_PrivateDeclarations;
std::string TeeMsg_PublicDeclarations;
std::string TeeMsg_About;
std::string TeeMsg_DataSet;
std::string TeeMsg_AskDataSet;
std::string TeeMsg_SingleRecord;
std::string TeeMsg_AskDataSource;
std::string TeeMsg_WizardTitle;
std::string TeeMsg_Clear;
std::string TeeMsg_BrowseFile;
std::string TeeMsg_WizardSureToClose;
std::string TeeMsg_ChartAxesCategoryName;
std::string TeeMsg_ChartAxesCategoryDesc;
std::string TeeMsg_ChartWallsCategoryName;
std::string TeeMsg_ChartWallsCategoryDesc;
std::string TeeMsg_ChartTitlesCategoryName;
std::string TeeMsg_ChartTitlesCategoryDesc;
std::string TeeMsg_Chart3DCategoryName;
std::string TeeMsg_Chart3DCategoryDesc;
// Ends in a space because something is to be appended. Trimming the text would join it to the word
// that follows.
std::string TeeMsg_CustomPrefix;
std::string TeeMsg_SeriesEllipsis;
std::string TeeMsg_Language;
std::string TeeMsg_TeeFiles;
std::string TeeMsg_SelectDatabaseFolder;
std::string TeeMsg_Alias;
std::string TeeMsg_Connection;
std::string TeeMsg_Apply;
std::string TeeMsg_AddNewGroup;
std::string TeeMsg_ChangeGroupName;
std::string TeeMsg_GroupName;
std::string TeeMsg_Options;
std::string TeeMsg_Filters;
std::string TeeMsg_SummaryProperties;
std::string TeeMsg_SelectTempFolder;
std::string TeeMsg_SelectFlexFolder;
std::string TeeMsg_NewChart;
std::string TeeMsg_RenameChart;
std::string TeeMsg_ChartName;
std::string TeeMsg_SelectTextFile;
std::string TeeMsg_SaveAsTextFile;
std::string TeeMsg_RecordVideo;
std::string TeeMsg_StyleNormal;
std::string TeeMsg_StyleNoBorder;
std::string TeeMsg_StyleDotted;
std::string TeeMsg_StyleColors;
std::string TeeMsg_StyleFilled;
std::string TeeMsg_StyleMarks;
std::string TeeMsg_StyleStairs;
std::string TeeMsg_StylePoints;
std::string TeeMsg_StyleHeight;
std::string TeeMsg_StyleHollow;
std::string TeeMsg_StylePoint2D;
std::string TeeMsg_StyleTriangle;
std::string TeeMsg_StyleStar;
std::string TeeMsg_StyleCircle;
std::string TeeMsg_StyleDownTri;
std::string TeeMsg_StyleCross;
std::string TeeMsg_StyleDiamond;
std::string TeeMsg_StyleNoLines;
// Ends in a percent sign that is meant to be shown, so this text too must not be used as a
// printf-like format.
std::string TeeMsg_StyleStack100Percent;
std::string TeeMsg_StylePyramid;
std::string TeeMsg_StyleEllipse;
std::string TeeMsg_StyleInvPyramid;
std::string TeeMsg_StyleSides;
std::string TeeMsg_StyleSideAll;
std::string TeeMsg_StylePatterns;
std::string TeeMsg_StyleExploded;
std::string TeeMsg_StyleShadow;
std::string TeeMsg_StyleSemiPie;
std::string TeeMsg_StyleRectangle;
std::string TeeMsg_StyleVertLine;
std::string TeeMsg_StyleHorizLine;
std::string TeeMsg_StyleLine;
std::string TeeMsg_StyleCube;
std::string TeeMsg_StyleDiagCross;
// From here down the words match what the filters in TeeFilters.cpp return from Describe. Those
// methods return literals of their own and do not read these strings, so a new wording has to be
// made in both places.
std::string TeeMsg_FilterAntialias;
std::string TeeMsg_FilterPercent;
std::string TeeMsg_FilterSmooth;
std::string TeeMsg_FilterBlur;
std::string TeeMsg_FilterWidth;
std::string TeeMsg_FilterResize;
std::string TeeMsg_FilterLeft;
std::string TeeMsg_FilterTop;
std::string TeeMsg_FilterCrop;
std::string TeeMsg_FilterInvert;
// Equal to the text of the grey palette, yet loaded from its own row; changing one does not change
// the other.
std::string TeeMsg_FilterGrayScale;
std::string TeeMsg_FilterMosaic;
std::string TeeMsg_FilterFlip;
std::string TeeMsg_FilterReverse;
std::string TeeMsg_FilterBrightness;
std::string TeeMsg_FilterColor;
// The commas stand without spaces and are part of one label. It is not a list to be split.
std::string TeeMsg_FilterHueLumSat;
std::string TeeMsg_FilterSharpen;
std::string TeeMsg_FilterGammaCorrection;
std::string TeeMsg_FilterEmboss;
std::string TeeMsg_FilterContrast;
std::string TeeMsg_FilterRotate;
// This word and the next are also captions that the rotate filter passes to its editor as
// literals, so an edit here does not reach that editor.
std::string TeeMsg_FilterBack;
std::string TeeMsg_FilterAutosize;
std::string TeeMsg_FilterMirror;
// Columns and Rows are the captions of the tile filter's editor as well, again passed there as
// literals.
std::string TeeMsg_FilterColumns;
std::string TeeMsg_FilterRows;
std::string TeeMsg_FilterTile;
std::string TeeMsg_FilterBevel;
std::string TeeMsg_FilterZoom;

namespace {

// One table drives filling and clearing, so a text can never be filled but left
// behind when the texts are cleared.
const std::pair<std::string *, const char *> Texts[] = {
    {&TeeMsg_LegendFirstValue, "First Legend Value must be > 0"},
    {&TeeMsg_LegendColorWidth, "Legend Color Width must be > 0%"},
    {&TeeMsg_SeriesSetDataSource, "No ParentChart to validate DataSource"},
    {&TeeMsg_SeriesInvDataSource, "No valid DataSource: %s"},
    {&TeeMsg_FillSample, "FillSampleValues NumValues must be > 0"},
    {&TeeMsg_AxisLogDateTime, "DateTime Axis cannot be Logarithmic"},
    {&TeeMsg_AxisLogNotPositive, "Logarithmic Axis Min and Max values should be >= 0"},
    {&TeeMsg_AxisLabelSep, "Labels Separation % must be greater than 0"},
    {&TeeMsg_AxisIncrementNeg, "Axis increment must be >= 0"},
    {&TeeMsg_AxisMinMax, "Axis Minimum Value must be <= Maximum"},
    {&TeeMsg_AxisMaxMin, "Axis Maximum Value must be >= Minimum"},
    {&TeeMsg_AxisLogBase, "Axis Logarithmic Base should be <> 1 and > 0"},
    {&TeeMsg_MaxPointsPerPage, "MaxPointsPerPage must be >= 0"},
    {&TeeMsg_3dPercent, "3D effect percent must be between %d and %d"},
    {&TeeMsg_CircularSeries, "Circular Series dependences are not allowed"},
    {&TeeMsg_WarningHiColor, "16k Color or greater required to get better look"},
    {&TeeMsg_RefreshInterval, "Refresh Interval must be between 0 and 60"},
    {&TeeMsg_SeriesParentNoSelf, "Series.ParentChart is not myself!"},
    {&TeeMsg_InvalidEditorClass, "%s: Invalid Editor Class: %s"},
    {&TeeMsg_MissingEditorClass, "%s: has no Editor Dialog"},
    {&TeeMsg_IncorrectValue, "Incorrect value. Reason: %s"},
    {&TeeMsg_CheckPointerSize, "Pointer size must be greater than zero"},
    {&TeeMsg_FunctionPeriod, "Function Period should be >= 0"},
    {&TeeMsg_FieldNotFound, "Field %s does not exist"},
    {&TeeMsg_ExportPanelNotSet, "Panel property is not set in Export format"},
    {&TeeMsg_CanNotFindTempPath, "Can not find Temp folder"},
    {&TeeMsg_CanNotCreateTempChart, "Can not create Temp file"},
    {&TeeMsg_CanNotEmailChart, "Can not email ZezIdade. Mapi Error: %d"},
    {&TeeMsg_SeriesDelete, "Series Delete: ValueIndex %d out of bounds (0 to %d)."},
    {&TeeMsg_NoSeriesSelected, "No Series selected"},
    {&TeeMsg_ChartLoadURL, "Error code: %d downloading Chart from URL: %s"},
    {&TeeMsg_SeriesLoadURL, "Error code: %d downloading Series data from URL: %s"},
    {&TeeMsg_InvalidTeeFile, "Invalid Chart in *."},
    {&TeeMsg_InvalidTeeFile2, " file"},
    {&TeeMsg_WrongTeeFileFormat, "Wrong *."},
    {&TeeMsg_WrongTeeFileFormat2, " file format"},
    {&TeeMsg_EmptyTeeFile, "Empty *."},
    {&TeeMsg_EmptyTeeFile2, " file"},
    {&TeeMsg_OfValues, "%s of %s"},
    {&TeeMsg_PercentFormat, "##0.## %"},
    {&TeeMsg_DefValueFormat, "#,##0.###"},
    {&TeeMsg_PageOfPages, "Page %d of %d"},
    {&TeeMsg_Bytes, "%d bytes"},
    {&TeeMsg_Degree, "°"},
    {&TeeMsg_GalleryStandard, "Standard"},
    {&TeeMsg_GalleryExtended, "Extended"},
    {&TeeMsg_GalleryFunctions, "Functions"},
    {&TeeMsg_GalleryAdditional, "Additional"},
    {&TeeMsg_GalleryDataControls, "Data Controls"},
    {&TeeMsg_GalleryQReport, "QReport"},
    {&TeeMsg_GalleryBusiness, "Business"},
    {&TeeMsg_GalleryOther, "Other"},
    {&TeeMsg_GallerySeries, "Series"},
    {&TeeMsg_GalleryLine, "Line"},
    {&TeeMsg_GalleryPoint, "Point"},
    {&TeeMsg_GalleryArea, "Area"},
    {&TeeMsg_GalleryBar, "Bar"},
    {&TeeMsg_GalleryStack, "Stack"},
    {&TeeMsg_GalleryPie, "Pie"},
    {&TeeMsg_GalleryCircled, "Circled"},
    {&TeeMsg_GalleryFastLine, "Fast Line"},
    {&TeeMsg_GalleryArrow, "Arrow"},
    {&TeeMsg_GalleryGantt, "Gantt"},
    {&TeeMsg_GalleryAdd, "Add"},
    {&TeeMsg_GallerySubtract, "Subtract"},
    {&TeeMsg_GalleryMultiply, "Multiply"},
    {&TeeMsg_GalleryDivide, "Divide"},
    {&TeeMsg_GalleryHigh, "High"},
    {&TeeMsg_GalleryLow, "Low"},
    {&TeeMsg_GalleryAverage, "Average"},
    {&TeeMsg_GalleryShape, "Shape"},
    {&TeeMsg_GalleryBubble, "Bubble"},
    {&TeeMsg_FunctionCopy, "Copy"},
    {&TeeMsg_FunctionNone, "(none)"},
    {&TeeMsg_FunctionSummary, "Summary"},
    {&TeeMsg_SelfStacked, "Self Stacked"},
    {&TeeMsg_DarkBorder, "Dark Border"},
    {&TeeMsg_FunctionMedian, "Median"},
    {&TeeMsg_FunctionMode, "Mode"},
    {&TeeMsg_Gallery2D, "2D"},
    {&TeeMsg_Outline, "Outline"},
    {&TeeMsg_FunctionSubset, "Subset"},
    {&TeeMsg_Hexagon, "Hexagon"},
    {&TeeMsg_CrossTab, "CrossTab"},
    {&TeeMsg_SampleCars, "Cars"},
    {&TeeMsg_SamplePhones, "Phones"},
    {&TeeMsg_SampleTables, "Tables"},
    {&TeeMsg_SampleMonitors, "Monitors"},
    {&TeeMsg_SampleLamps, "Lamps"},
    {&TeeMsg_SampleKeyboards, "Keyboards"},
    {&TeeMsg_SampleBikes, "Bikes"},
    {&TeeMsg_SampleChairs, "Chairs"},
    {&TeeMsg_GanttDesign, "Design"},
    {&TeeMsg_GanttPrototyping, "Prototyping"},
    {&TeeMsg_GanttDevelopment, "Development"},
    {&TeeMsg_GanttSales, "Sales"},
    {&TeeMsg_GanttMarketing, "Marketing"},
    {&TeeMsg_GanttTesting, "Testing"},
    {&TeeMsg_GanttManufacturing, "Manufac."},
    {&TeeMsg_GanttDebugging, "Debugging"},
    {&TeeMsg_GanttNewVersion, "New Version"},
    {&TeeMsg_GanttBanking, "Banking"},
    {&TeeMsg_SampleAbc, "abc"},
    {&TeeMsg_Sample123, "123"},
    {&TeeMsg_ValuesX, "X"},
    {&TeeMsg_ValuesY, "Y"},
    {&TeeMsg_Test, "Test..."},
    {&TeeMsg_Editing, "Editing %s"},
    {&TeeMsg_EditChart, "E&dit Chart..."},
    {&TeeMsg_PrintPreview, "&Print Preview..."},
    {&TeeMsg_ExportChart, "E&xport Chart..."},
    {&TeeMsg_CustomAxes, "Custom Axes..."},
    {&TeeMsg_ChangeSeriesTitle, "Change Series Title"},
    {&TeeMsg_NewSeriesTitle, "New Series Title:"},
    {&TeeMsg_DeleteSeries, "Delete %s ?"},
    {&TeeMsg_DateTimeFormat, "DateTime For&mat:"},
    {&TeeMsg_ValuesFormat, "Values For&mat:"},
    {&TeeMsg_DesiredIncrement, "Desired %s Increment"},
    {&TeeMsg_EnterDateTime, "Enter [Number of Days] [hh:nn:ss]"},
    {&TeeMsg_SureToApply, "Apply Changes ?"},
    {&TeeMsg_SelectedSeries, "(Selected Series)"},
    {&TeeMsg_RefreshData, "&Refresh Data"},
    {&TeeMsg_Angle, "Angle"},
    {&TeeMsg_Start, "Start"},
    {&TeeMsg_End, "End"},
    {&TeeMsg_NextTask, "NextTask"},
    {&TeeMsg_Radius, "Radius"},
    {&TeeMsg_EndX, "EndX"},
    {&TeeMsg_EndY, "EndY"},
    {&TeeMsg_Period, "Period"},
    {&TeeMsg_PeriodRange, "Period range"},
    {&TeeMsg_CalculateEvery, "Calculate %s every:"},
    {&TeeMsg_SmallDots, "Small Dots"},
    {&TeeMsg_TextFile, "Text File"},
    {&TeeMsg_Gradient, "Gradient"},
    {&TeeMsg_WantToSave, "Do you want to save %s?"},
    {&TeeMsg_Property, "Property"},
    {&TeeMsg_Value, "Value"},
    {&TeeMsg_Yes, "Yes"},
    {&TeeMsg_No, "No"},
    {&TeeMsg_Image, "(image)"},
    {&TeeMsg_FunctionOfX, "y = f(x)"},
    {&TeeMsg_AxisTitle, "Axis Title"},
    {&TeeMsg_AxisLabels, "Axis Labels"},
    {&TeeMsg_DateTime, "DateTime"},
    {&TeeMsg_TopAxis, "Top Axis"},
    {&TeeMsg_BottomAxis, "Bottom Axis"},
    {&TeeMsg_LeftAxis, "Left Axis"},
    {&TeeMsg_RightAxis, "Right Axis"},
    {&TeeMsg_Default, "Default"},
    {&TeeMsg_Maximum, "Maximum"},
    {&TeeMsg_Minimum, "Minimum"},
    {&TeeMsg_DepthAxis, "Depth Right"},
    {&TeeMsg_Legend, "Legend"},
    {&TeeMsg_Title, "Title"},
    {&TeeMsg_Foot, "Footer"},
    {&TeeMsg_DepthTopAxis, "Depth Top"},
    {&TeeMsg_OrthoRight, "Ortho Right"},
    {&TeeMsg_OrthoLeft, "Ortho Left"},
    {&TeeMsg_Front3D, "3D Front"},
    {&TeeMsg_Right3D, "3D Right"},
    {&TeeMsg_Left3D, "3D Left"},
    {&TeeMsg_SubTitle, "SubTitle"},
    {&TeeMsg_SubFoot, "SubFoot"},
    {&TeeMsg_NavFirst, "First"},
    {&TeeMsg_NavPrior, "Prior"},
    {&TeeMsg_NavNext, "Next"},
    {&TeeMsg_NavLast, "Last"},
    {&TeeMsg_NavInsert, "Insert"},
    {&TeeMsg_NavDelete, "Delete"},
    {&TeeMsg_NavEdit, "Edit"},
    {&TeeMsg_NavPost, "Post"},
    {&TeeMsg_NavCancel, "Cancel"},
    {&TeeMsg_All, "(all)"},
    {&TeeMsg_Index, "Index"},
    {&TeeMsg_Text, "Text"},
    {&TeeMsg_AsBMP, "as &Bitmap"},
    {&TeeMsg_BMPFilter, "Bitmaps (*.bmp)|*.bmp"},
    {&TeeMsg_AsEMF, "as &Metafile"},
    {&TeeMsg_EMFFilter, "Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf"},
    {&TeeMsg_AsJPEG, "as &JPEG"},
    {&TeeMsg_JPEGFilter, "JPEG files (*.jpg)|*.jpg"},
    {&TeeMsg_AsGIF, "as &GIF"},
    {&TeeMsg_GIFFilter, "GIF files (*.gif)|*.gif"},
    {&TeeMsg_AsPNG, "as &PNG"},
    {&TeeMsg_PNGFilter, "PNG files (*.png)|*.png"},
    {&TeeMsg_AsPCX, "as PC&X"},
    {&TeeMsg_PCXFilter, "PCX files (*.pcx)|*.pcx"},
    {&TeeMsg_AsVML, "as &VML (HTM)"},
    {&TeeMsg_VMLFilter, "VML files (*.htm)|*.htm"},
    {&TeeMsg_AsPDF, "as &PDF"},
    {&TeeMsg_PDFFilter, "PDF files (*.pdf)|*.pdf"},
    {&TeeMsg_AsPS, "as PostScript"},
    {&TeeMsg_PSFilter, "PostScript files (*.eps)|*.eps"},
    {&TeeMsg_TxtFilter, "Space delimited text files (*.txt)|*.txt"},
    {&TeeMsg_TabFilter, "Tab delimited text files (*.txt)|*.txt"},
    {&TeeMsg_CSVFilter, "Comma delimited text files (*.csv)|*.csv"},
    {&TeeMsg_ColonFilter, "Colon delimited text files (*.txt)|*.txt"},
    {&TeeMsg_CustomFilter, "Custom delimited text files (*.txt)|*.txt"},
    {&TeeMsg_XMLFilter, "XML files (*.xml)|*.xml"},
    {&TeeMsg_HTMLFilter, "HTML files (*.htm)|*.htm"},
    {&TeeMsg_ExcelFilter, "Microsoft Excel files (*.xls)|*.xls"},
    {&TeeMsg_AsSVG, "as &SVG"},
    {&TeeMsg_SVGFilter, "SVG files (*.svg)|*.svg"},
    {&TeeMsg_AsFlex, "as Flex (Flash)"},
    {&TeeMsg_FlexFilter, "Flex Flash files (*.mxml)|*.mxml"},
    {&TeeMsg_AsXAML, "as XAML (WPF)"},
    {&TeeMsg_XAMLFilter, "XAML files (*.xaml)|*.xaml"},
    {&TeeMsg_PaletteDefault, "Default"},
    {&TeeMsg_PaletteZezIdade, "ZezIdade"},
    {&TeeMsg_PaletteExcel, "Excel"},
    {&TeeMsg_PaletteVictorian, "Victorian"},
    {&TeeMsg_PalettePastels, "Pastels"},
    {&TeeMsg_PaletteSolid, "Solid"},
    {&TeeMsg_PaletteClassic, "Classic"},
    {&TeeMsg_PaletteWeb, "Web"},
    {&TeeMsg_PaletteModern, "Modern"},
    {&TeeMsg_PaletteRainbow, "Rainbow"},
    {&TeeMsg_PaletteWindowsXP, "Win. XP"},
    {&TeeMsg_PaletteMacOS, "Mac OS"},
    {&TeeMsg_PaletteWindowsVista, "Win. Vista"},
    {&TeeMsg_PaletteGrayScale, "Gray scale"},
    {&TeeMsg_PaletteOpera, "Opera"},
    {&TeeMsg_PaletteWarm, "Warm"},
    {&TeeMsg_PaletteCool, "Cool"},
    {&TeeMsg_FontCourier, "Courier New"},
    {&TeeMsg_DefaultFontName, "Arial"},
    {&TeeMsg_DefaultFontSize, "8"},
    {&TeeMsg_DefaultFontSizeJapanese, "414"},
    {&TeeMsg_DefaultFontSizeJapanese2, "347"},
    {&TeeMsg_TwoLinesOf, "%s\rof %s"},
    {&TeeMsg_HorizBar, "Horizontal\rBar"},
    {&TeeMsg_HorizLine, "Horizontal\rLine"},
    {&TeeMsg_HorizArea, "Horizontal\rArea"},
    {&TeeMsg_ExpFormat, "#.0 \"x10\" E+0"},
    {&TeeMsg_Finish, "&Finish"},
    {&TeeMsg_Next, "&Next >"},
    {&TeeMsg_PrivateDeclarations, "{ Private declarations }"},
    {&TeeMsg_PublicDeclarations, "{ Public declarations }"},
    {&TeeMsg_About, "Abo&ut ZezIdade..."},
    {&TeeMsg_DataSet, "Dataset"},
    {&TeeMsg_AskDataSet, "&Dataset:"},
    {&TeeMsg_SingleRecord, "Single Record"},
    {&TeeMsg_AskDataSource, "&DataSource:"},
    {&TeeMsg_WizardTitle, "ZezIdade Wizard"},
    {&TeeMsg_Clear, "Clea&r"},
    {&TeeMsg_BrowseFile, "B&rowse..."},
    {&TeeMsg_WizardSureToClose, "Are you sure that you want to close the ZezIdade Wizard ?"},
    {&TeeMsg_ChartAxesCategoryName, "Chart Axes"},
    {&TeeMsg_ChartAxesCategoryDesc, "Chart Axes properties and events"},
    {&TeeMsg_ChartWallsCategoryName, "Chart Walls"},
    {&TeeMsg_ChartWallsCategoryDesc, "Chart Walls properties and events"},
    {&TeeMsg_ChartTitlesCategoryName, "Chart Titles"},
    {&TeeMsg_ChartTitlesCategoryDesc, "Chart Titles properties and events"},
    {&TeeMsg_Chart3DCategoryName, "Chart 3D"},
    {&TeeMsg_Chart3DCategoryDesc, "Chart 3D properties and events"},
    {&TeeMsg_CustomPrefix, "Custom "},
    {&TeeMsg_SeriesEllipsis, "Series..."},
    {&TeeMsg_Language, "&Language..."},
    {&TeeMsg_TeeFiles, "ZezIdade files"},
    {&TeeMsg_SelectDatabaseFolder, "Select database folder"},
    {&TeeMsg_Alias, "&Alias:"},
    {&TeeMsg_Connection, "&Connection:"},
    {&TeeMsg_Apply, "&Apply"},
    {&TeeMsg_AddNewGroup, "Add new group"},
    {&TeeMsg_ChangeGroupName, "Change group name"},
    {&TeeMsg_GroupName, "Group name:"},
    {&TeeMsg_Options, "&Options..."},
    {&TeeMsg_Filters, "&Filters..."},
    {&TeeMsg_SummaryProperties, "Summary properties"},
    {&TeeMsg_SelectTempFolder, "Select temporary folder"},
    {&TeeMsg_SelectFlexFolder, "Select folder with Adobe Flex mxmlc.exe compiler"},
    {&TeeMsg_NewChart, "New Chart"},
    {&TeeMsg_RenameChart, "Rename Chart"},
    {&TeeMsg_ChartName, "Chart Name:"},
    {&TeeMsg_SelectTextFile, "Select text file"},
    {&TeeMsg_SaveAsTextFile, "Save as text file"},
    {&TeeMsg_RecordVideo, "&Record Video !"},
    {&TeeMsg_StyleNormal, "Normal"},
    {&TeeMsg_StyleNoBorder, "No Border"},
    {&TeeMsg_StyleDotted, "Dotted"},
    {&TeeMsg_StyleColors, "Colors"},
    {&TeeMsg_StyleFilled, "Filled"},
    {&TeeMsg_StyleMarks, "Marks"},
    {&TeeMsg_StyleStairs, "Stairs"},
    {&TeeMsg_StylePoints, "Points"},
    {&TeeMsg_StyleHeight, "Height"},
    {&TeeMsg_StyleHollow, "Hollow"},
    {&TeeMsg_StylePoint2D, "Point 2D"},
    {&TeeMsg_StyleTriangle, "Triangle"},
    {&TeeMsg_StyleStar, "Star"},
    {&TeeMsg_StyleCircle, "Circle"},
    {&TeeMsg_StyleDownTri, "Down Tri."},
    {&TeeMsg_StyleCross, "Cross"},
    {&TeeMsg_StyleDiamond, "Diamond"},
    {&TeeMsg_StyleNoLines, "No Lines"},
    {&TeeMsg_StyleStack100Percent, "Stack 100%"},
    {&TeeMsg_StylePyramid, "Pyramid"},
    {&TeeMsg_StyleEllipse, "Ellipse"},
    {&TeeMsg_StyleInvPyramid, "Inv. Pyramid"},
    {&TeeMsg_StyleSides, "Sides"},
    {&TeeMsg_StyleSideAll, "Side All"},
    {&TeeMsg_StylePatterns, "Patterns"},
    {&TeeMsg_StyleExploded, "Exploded"},
    {&TeeMsg_StyleShadow, "Shadow"},
    {&TeeMsg_StyleSemiPie, "Semi Pie"},
    {&TeeMsg_StyleRectangle, "Rectangle"},
    {&TeeMsg_StyleVertLine, "Vert.Line"},
    {&TeeMsg_StyleHorizLine, "Horiz.Line"},
    {&TeeMsg_StyleLine, "Line"},
    {&TeeMsg_StyleCube, "Cube"},
    {&TeeMsg_StyleDiagCross, "Diag.Cross"},
    {&TeeMsg_FilterAntialias, "Antialias"},
    {&TeeMsg_FilterPercent, "Percent"},
    {&TeeMsg_FilterSmooth, "Smooth"},
    {&TeeMsg_FilterBlur, "Blur"},
    {&TeeMsg_FilterWidth, "Width"},
    {&TeeMsg_FilterResize, "Resize"},
    {&TeeMsg_FilterLeft, "Left"},
    {&TeeMsg_FilterTop, "Top"},
    {&TeeMsg_FilterCrop, "Crop"},
    {&TeeMsg_FilterInvert, "Invert"},
    {&TeeMsg_FilterGrayScale, "Gray scale"},
    {&TeeMsg_FilterMosaic, "Mosaic"},
    {&TeeMsg_FilterFlip, "Flip"},
    {&TeeMsg_FilterReverse, "Reverse"},
    {&TeeMsg_FilterBrightness, "Brightness"},
    {&TeeMsg_FilterColor, "Color"},
    {&TeeMsg_FilterHueLumSat, "Hue,Lum,Sat"},
    {&TeeMsg_FilterSharpen, "Sharpen"},
    {&TeeMsg_FilterGammaCorrection, "Gamma correction"},
    {&TeeMsg_FilterEmboss, "Emboss"},
    {&TeeMsg_FilterContrast, "Contrast"},
    {&TeeMsg_FilterRotate, "Rotate"},
    {&TeeMsg_FilterBack, "Back"},
    {&TeeMsg_FilterAutosize, "Autosize"},
    {&TeeMsg_FilterMirror, "Mirror"},
    {&TeeMsg_FilterColumns, "Columns"},
    {&TeeMsg_FilterRows, "Rows"},
    {&TeeMsg_FilterTile, "Tile"},
    {&TeeMsg_FilterBevel, "Bevel"},
    {&TeeMsg_FilterZoom, "Zoom"},
};

} // namespace

// Overwrites the strings with the English literals from the table. It can be called again at any
// time after ClearMessages, but it also undoes whatever other wording was put into the strings
// meanwhile.
void LoadMessages()
{
    // The table row is const, yet the string it points to is not, which is why the assignment
    // compiles. The assignment copies the characters, so later edits of a string never reach the
    // table. A row with a null literal would be undefined behaviour.
    for (const auto &[variable, text] : Texts)
        *variable = text;
}

// Empties the strings but leaves them usable: readers see an empty text and LoadMessages can fill
// them again.
void ClearMessages()
{
    // Walks the same rows as LoadMessages. A string defined above without a row would be neither
    // filled nor cleared.
    for (const auto &[variable, text] : Texts)
        variable->clear();
}

namespace {
// Exists only for its constructor, which runs once when the globals of this file are set up.
struct Loader {
    // Objects at namespace scope are initialised in the order of their definitions within one
    // file, so this one has to stay below the strings and the table. Placed above them, it could
    // assign to strings that are not constructed yet.
    Loader() { LoadMessages(); }
} loader;
} // namespace

} // namespace TeeConst
