// A page's markup, imported as text by the bundler (loader ".html": "text").
declare module "*.html" {
  const markup: string;
  export default markup;
}
